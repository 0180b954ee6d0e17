#pragma once

#include "framework/PrintPreview.h"
#include "support/OutsideTool.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>

namespace orvella::test {

// A printed PDF read back as a reader of it would: its pages and paper through pdfinfo, its text
// through pdftotext (poppler-utils).
class PdfText
{
public:
    explicit PdfText(QString file)
        : m_file(std::move(file))
    {}

    const QString &file() const { return m_file; }

    // The number of pages; -1 when pdfinfo cannot read the file.
    int pages() const
    {
        const QRegularExpressionMatch found
            = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                  .match(info(1));
        return found.hasMatch() ? found.captured(1).toInt() : -1;
    }
    // The paper of a page (from 1) as pdfinfo names it: "612 x 792" for US Letter portrait.
    QString pageSize(int page) const
    {
        const QRegularExpressionMatch found
            = QRegularExpression(QStringLiteral("^Page\\s+%1 size:\\s+([\\d.]+ x [\\d.]+) pts").arg(page),
                                 QRegularExpression::MultilineOption)
                  .match(info(page));
        return found.hasMatch() ? found.captured(1) : QString();
    }
    // The text of a page (from 1), in reading order.
    QString text(int page) const
    {
        const OutsideToolRun run = runOutsideTool(
            QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), m_file, QStringLiteral("-")});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return run.output;
    }

    // Replaces the print dialog: it sends the print to the file and answers confirm; counts its showings.
    static void answerPrintDialog(const QString &file, bool confirm, std::atomic<int> *shown = nullptr)
    {
        PrintPreview::setPrintDialog([file, confirm, shown](QPrinter &printer, QWidget *) {
            if (shown)
                ++*shown;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return confirm;
        });
    }

private:
    QString info(int page) const
    {
        const OutsideToolRun run = runOutsideTool(
            QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                        QString::number(page), m_file});
        return run.exitCode == 0 ? run.output : QString();
    }

    QString m_file;
};

} // namespace orvella::test
