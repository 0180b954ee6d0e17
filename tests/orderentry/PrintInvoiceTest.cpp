/*
 * Prints order summaries into a PDF through the real dialog and reads the file back with outside
 * tools to check pages, texts, font sizes and image widths. A test orders its images, says how the
 * print dialog shall answer, then lets printWith open the dialog, press "Print" and wait for the
 * background job; the order matters because the job meets those answers while it runs. The tests
 * share the PDF's path and a count of print dialogs through the fixture, and read the messages
 * shown to the user from the current ScriptedUser.
 */
#include "orderentry/PrintInvoice.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "framework/GuiThreadCheck.h"
#include "framework/PrintPreview.h"
#include "image/ImageUtils.h"
#include "project/ProjectWork.h"

#include "support/EventWait.h"
#include "support/OrderTestProject.h"
#include "support/OutsideTool.h"
#include "support/ProjectFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QImage>
#include <QProgressBar>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvella {
namespace {

using test::ScriptedUser;

// A word of the PDF's text with its box, in points from the page's top.
struct PdfWord
{
    QString text;
    double top = 0;
    double bottom = 0;
};

// Owns the project that AppState points to and the path that the print callback writes to. Both
// are used while a job runs, so no job may outlast the test.
class PrintInvoiceTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/Print")));
        AppState::setLab(kit->lab, QStringLiteral("1"), kit->lab->getLabName());
        AppState::setProject(kit->project.get());
        m_pdf = pathInHome(QStringLiteral("summary.pdf"));
        ScriptedUser::install();
    }

    // Waits for the job before anything else, since it may still use the project and the callback.
    // The callback captures this fixture and AppState holds a bare pointer to the project, so both
    // are cleared before the fixture goes.
    void TearDown() override
    {
        EXPECT_TRUE(test::waitUntil([] { return !ProjectWork::isRunning(); }, 60000));
        PrintPreview::setPrintDialog({});
        AppState::setProject(nullptr);
        EXPECT_EQ(GuiThreadCheck::violationCount(), 0);
        EXPECT_EQ(threadWarnings.seen(), 0) << "no widget is touched off the GUI thread";
        ProjectFixture::TearDown();
    }

    // An ordered image whose thumbnail is a square of 100 pixels.
    std::shared_ptr<ImageData> orderedImage(const QString &name, const QString &sizeId, int qty)
    {
        std::shared_ptr<ImageData> image = kit->addImage(name);
        // Being square, the thumbnail fills a square box in both directions, so its printed width
        // alone gives the size of the box. It is saved as a file because that is where the print
        // job reads it.
        QImage thumb(100, 100, QImage::Format_RGB32);
        thumb.fill(QColor(40, 90, 160));
        EXPECT_TRUE(ImageUtils::saveJPEG(thumb, image->getThumbFile(), 0.9f).ok());
        kit->orderPrint(image, sizeId, qty);
        return image;
    }

    // The print dialog answers with the PDF file, or is cancelled; it counts its showings.
    void answerPrintDialog(bool confirm)
    {
        // Removes what an earlier run printed, so a PDF found later comes from this one.
        QFile::remove(m_pdf);
        // The callback reads m_pdf when it is called. The printer is pointed at the file even when
        // the answer is a cancel, so a missing file then shows that nothing was printed.
        PrintPreview::setPrintDialog([this, confirm](QPrinter &printer, QWidget *) {
            EXPECT_TRUE(UiUtils::isGuiThread());
            ++m_printDialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
            return confirm;
        });
    }

    // Opens the dialog, answers "What Print Size?" (0 Small, 1 Medium, 2 Large) and presses "Print";
    // returns once the job has ended, having run whilePrinting first.
    void printWith(int sizeAnswer, const std::function<void()> &whilePrinting = {})
    {
        // The answer is registered before the dialog opens, so it is ready when the question
        // comes.
        ScriptedUser::Reply reply;
        reply.option = sizeAnswer;
        ScriptedUser::current().answer(QStringLiteral("What Print Size?"), reply);
        auto *dialog = new PrintInvoice({}, kit->project.get());
        // open() returns at once, which lets the test go on and press the buttons itself.
        dialog->open();
        QWidget *shown = test::waitForWindow(QStringLiteral("Print"), 5000);
        ASSERT_EQ(shown, dialog);
        test::clickButton(dialog, QStringLiteral("Print"));
        // Runs between the click on "Print" and the wait for the end, the one moment at which a
        // test can act on a running job.
        if (whilePrinting)
            whilePrinting();
        ASSERT_TRUE(test::waitUntil([] { return !ProjectWork::isRunning(); }, 60000));
        // Lets events still queued for the GUI thread run after the job's end, before "Close" is
        // pressed.
        QCoreApplication::processEvents();
        test::clickButton(dialog, QStringLiteral("Close"));
        EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Print"), 5000));
    }

    static size_t shown(const QString &title) { return ScriptedUser::current().shownTitled(title).size(); }

    // Gives -1 when the tool's output names no page count, which no expected number equals.
    int pdfPages() const
    {
        const test::OutsideToolRun info = test::runOutsideTool(QStringLiteral("pdfinfo"), {m_pdf});
        EXPECT_EQ(info.exitCode, 0) << info.output.toStdString();
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.output);
        return pages.hasMatch() ? pages.captured(1).toInt() : -1;
    }

    // First and last page are the same number, so just that page is read; the final dash sends the
    // text to standard output instead of a file.
    QString pageText(int page) const
    {
        const QString number = QString::number(page);
        return test::runOutsideTool(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-f"), number, QStringLiteral("-l"), number, m_pdf, QStringLiteral("-")})
            .output;
    }

    // The bbox option writes each word with its coordinates. The pattern captures top, bottom and
    // text in that order, while PdfWord starts with the text, hence the swapped captures.
    std::vector<PdfWord> pageWords(int page) const
    {
        const QString number = QString::number(page);
        const test::OutsideToolRun run = test::runOutsideTool(
            QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, m_pdf, QStringLiteral("-")});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        std::vector<PdfWord> words;
        QRegularExpressionMatchIterator found
            = QRegularExpression(QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" "
                                                "yMax=\"([\\d.]+)\">([^<]*)</word>"))
                  .globalMatch(run.output);
        while (found.hasNext()) {
            const QRegularExpressionMatch word = found.next();
            words.push_back({word.captured(3), word.captured(1).toDouble(), word.captured(2).toDouble()});
        }
        return words;
    }

    // Takes the first word that matches exactly. A missing word fails the test but does not stop
    // it; the caller goes on with a box of zeros.
    static PdfWord word(const std::vector<PdfWord> &words, const QString &text)
    {
        for (const PdfWord &w : words) {
            if (w.text == text)
                return w;
        }
        ADD_FAILURE() << "no word " << text.toStdString();
        return {};
    }

    // The width in points at which the page's one image is drawn, from its pixels and resolution.
    double imageWidthOnPage(int page) const
    {
        const QString number = QString::number(page);
        const test::OutsideToolRun run = test::runOutsideTool(
            QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, m_pdf});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Two heading lines and one image make three lines; any other number means the page does
        // not have exactly one image.
        if (lines.size() != 3) {
            ADD_FAILURE() << run.output.toStdString();
            return -1;
        }
        const QStringList fields = lines[2].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Field 3 is the width in pixels and field 12 the horizontal resolution. A thumbnail of
        // 100 pixels at 200 per inch is half an inch wide, which is 36 points.
        return fields[3].toDouble() / fields[12].toDouble() * 72;
    }

    test::QtThreadWarnings threadWarnings;
    std::unique_ptr<test::OrderTestProject> kit;
    QString m_pdf;
    std::atomic<int> m_printDialogs{0};
};

// Measures the layout in the finished PDF for each of the three answers. The order is made once
// and printed three times; the scripted user, the file and the dialog count start anew for each
// case.
TEST_F(PrintInvoiceTest, EachPrintSizePrintsItsFontsLineStepAndThumbnailBox)
{
    // All sizes are in drawing units of 0.48 points. The small line step of 20 units is 9.6 points
    // on paper, and the small box of 75 units is 36 points.
    const struct
    {
        int answer;
        int body;
        int header;
        int lineStep;
        double box;
    } cases[] = {{0, 16, 20, 20, 75}, {1, 20, 25, 25, 112.5}, {2, 25, 29, 31, 150}};
    orderedImage(QStringLiteral("a.jpg"), QStringLiteral("5x7"), 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        ScriptedUser::install();
        answerPrintDialog(true);
        printWith(c.answer);
        ASSERT_EQ(shown(QStringLiteral("Success!")), 1u);
        EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Success!")).front().message.text,
                  QStringLiteral("Summary printed successfully!"));
        EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("What Print Size?")).front().buttons,
                  (QStringList{QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")}));
        // exchange reads the count and sets it back to 0 for the next case.
        EXPECT_EQ(m_printDialogs.exchange(0), 1);
        ASSERT_EQ(pdfPages(), 2);

        // Sizes in drawing units: points divided by 0.48. A word's box is as tall as its font
        // times a ratio of the font's own, which the 18-point title gives.
        const PdfWord title = word(pageWords(1), QStringLiteral("Summary"));
        // The title is 37 units high, so this is the height in points of a word's box per unit of
        // font size. It already contains the 0.48, which is why the two font checks below do not
        // divide by it while the line step and the box do.
        const double fontRatio = (title.bottom - title.top) / 37;
        const std::vector<PdfWord> words = pageWords(2);
        const PdfWord header = word(words, QStringLiteral("a.jpg"));
        const PdfWord columnHeader = word(words, QStringLiteral("Size"));
        const PdfWord line = word(words, QStringLiteral("5x7"));
        EXPECT_NEAR((header.bottom - header.top) / fontRatio, c.header, 0.3);
        EXPECT_NEAR((line.bottom - line.top) / fontRatio, c.body, 0.3);
        // The column heading and the first line under it are neighbours, so the distance between
        // their lower edges is one line step.
        EXPECT_NEAR((line.bottom - columnHeader.bottom) / 0.48, c.lineStep, 0.1);
        EXPECT_NEAR(imageWidthOnPage(2) / 0.48, c.box, 0.5);
    }
}

// 5x7 is ordered first, yet 4x6 has to come first in the totals. The sizes nobody ordered must not
// appear on the cover.
TEST_F(PrintInvoiceTest, TheCoverTotalsOnlyTheOrderedSizes)
{
    orderedImage(QStringLiteral("a.jpg"), QStringLiteral("5x7"), 3);
    orderedImage(QStringLiteral("b.jpg"), QStringLiteral("4x6"), 2);
    answerPrintDialog(true);
    printWith(0);
    ASSERT_EQ(shown(QStringLiteral("Success!")), 1u);
    const QString cover = pageText(1);
    // Anchored at the end, so the two totals are the last text on the cover. The trailing
    // whitespace allowed for includes the form feed that pdftotext puts after a page.
    EXPECT_TRUE(cover.contains(QRegularExpression(QStringLiteral("Totals\\s+4x6 +- +2\\s+5x7 +- +3\\s*$"))))
        << cover.toStdString();
    EXPECT_FALSE(cover.contains(QStringLiteral("8x10"))) << cover.toStdString();
    EXPECT_FALSE(cover.contains(QStringLiteral("Wallets"))) << cover.toStdString();
    const QString items = pageText(2);
    EXPECT_LT(items.indexOf(QStringLiteral("1) a.jpg")), items.indexOf(QStringLiteral("2) b.jpg"))) << items.toStdString();
}

// An empty order is no error: the print dialog still comes and success is reported, but the item
// page carries no text.
TEST_F(PrintInvoiceTest, AnOrderWithoutImagesPrintsTheCoverAndOneEmptyPage)
{
    answerPrintDialog(true);
    printWith(2);
    ASSERT_EQ(shown(QStringLiteral("Success!")), 1u);
    EXPECT_EQ(pdfPages(), 2);
    EXPECT_TRUE(pageText(2).trimmed().isEmpty());
}

// After a cancel there is no file, no success and no error message. The helper still closes the
// dialog afterwards, so it has to remain usable.
TEST_F(PrintInvoiceTest, ACancelledPrintDialogPrintsAndShowsNothing)
{
    orderedImage(QStringLiteral("a.jpg"), QStringLiteral("5x7"), 3);
    answerPrintDialog(false);
    printWith(1);
    EXPECT_EQ(m_printDialogs.load(), 1);
    EXPECT_FALSE(QFile::exists(m_pdf));
    EXPECT_EQ(ScriptedUser::current().shownCount(), 1u) << "only the print size question";
}

TEST_F(PrintInvoiceTest, APrinterThatCannotStartShowsTheErrorAndNoSuccess)
{
    orderedImage(QStringLiteral("a.jpg"), QStringLiteral("5x7"), 3);
    // Nobody creates that folder, so the printer cannot open its output file. The path has to
    // change before printing starts, since the callback uses whatever m_pdf then holds.
    m_pdf = pathInHome(QStringLiteral("no such folder/summary.pdf"));
    answerPrintDialog(true);
    printWith(0);
    ASSERT_EQ(shown(QStringLiteral("Error Printing")), 1u);
    // Only the start is compared; the message goes on with the details of the error.
    EXPECT_TRUE(ScriptedUser::current()
                    .shownTitled(QStringLiteral("Error Printing"))
                    .front()
                    .message.text.startsWith(QStringLiteral("<html>There was an error printing your order summary. "
                                                            "<p>Please restart the program to see if this fixes <p>"
                                                            "problem. If the problem persists, plase notify <p>Orvella "
                                                            "of the following error: <p><p>The printer")));
    EXPECT_EQ(shown(QStringLiteral("Success!")), 0u);
}

// A named pipe in place of a thumbnail holds the job on a known page, so that the close request
// arrives while page 2 is being printed. The page under way is still finished and the two after it
// are not printed.
TEST_F(PrintInvoiceTest, ClosingTheProgressAsksAndYesLeavesTheLaterPagesUnprinted)
{
    // Large: six images on item page 1, five on page 2, the rest on pages 3 and 4.
    for (int i = 1; i <= 20; ++i)
        orderedImage(QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("4x6"), 1);
    // The job waits on page 2 at the thumbnail of IMG_08 until the test lets it read the file.
    const QString held = kit->project->getImageData(QStringLiteral("id-IMG_08.jpg"))->getThumbFile();
    // The thumbnail has to go first because mkfifo fails when the name exists. Opening a pipe for
    // reading then blocks until somebody opens it for writing, and that stops the job.
    ASSERT_TRUE(QFile::remove(held));
    ASSERT_EQ(::mkfifo(QFile::encodeName(held).constData(), 0600), 0);
    auto release = [&held] {
        // Held open for writing (read and write never waits on Linux) while the name is swapped, a
        // job waiting in its open goes on and one opening the name later finds a plain file; the
        // job reads the end of the pipe once it is closed. A write-only open would fail while no
        // reader waits and leave a job that opens just after waiting for good.
        const int writer = ::open(QFile::encodeName(held).constData(), O_RDWR);
        QFile::remove(held);
        // Leaves an empty plain file under the name; the temporary object closes it at the end of
        // the statement.
        QFile(held).open(QIODevice::WriteOnly);
        if (writer >= 0)
            ::close(writer);
    };
    answerPrintDialog(true);
    printWith(2, [&] {
        QWidget *progress = test::waitForWindow(QStringLiteral("Please Wait..."), 60000);
        auto *bar = progress ? progress->findChild<QProgressBar *>() : nullptr;
        // The bar's value is the page being printed, so 2 means the job has reached the page with
        // the pipe. Without a bar the wait is skipped.
        const bool onPage2 = bar && test::waitUntil([bar] { return bar->value() == 2; }, 60000);
        if (onPage2) {
            EXPECT_TRUE(progress->isModal()) << "over the dialog, which it keeps from closing";
            // sendEvent returns only when the window has handled the event, so the close request
            // is dealt with before the job is let go.
            QCloseEvent close;
            QApplication::sendEvent(progress, &close);
        }
        // Runs even when page 2 was never seen, and ahead of the ASSERT; otherwise a failure would
        // leave the job blocked on the pipe and the waits for its end would run out.
        release();
        ASSERT_TRUE(onPage2);
    });
    EXPECT_EQ(shown(QStringLiteral("Cancel Printing")), 1u);
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Cancel Printing")).front().message.text,
              QStringLiteral("<html><b>Do you want to cancel printing?"));
    EXPECT_EQ(shown(QStringLiteral("Success!")), 0u);
    EXPECT_EQ(shown(QStringLiteral("Error Printing")), 0u);
    // A full print would have five pages, the cover and four item pages.
    EXPECT_EQ(pdfPages(), 3) << "the cover and item pages 1 and 2";
}

} // namespace
} // namespace orvella
