/*
 * Prints an order's summary as a job: construct asks for the print size, lays out the pages, then
 * lets the user choose a printer. The object hands itself to m_run.print as the document,
 * answering for page count, format and drawing. Cancelling sets a flag that print checks before it
 * draws a page.
 */
#include "orderentry/PrintWorkorder.h"

#include "base/Question.h"
#include "base/UiUtils.h"
#include "framework/ProgressBarDialog.h"
#include "order/OrderSummaryPages.h"

#include <QDate>
#include <QPrinter>

namespace orvella {

PrintWorkorder::PrintWorkorder(Order *order, ImageProject *project, QWidget *parent)
    : m_order(order)
    , m_project(project)
    , m_run(parent,
            {QStringLiteral("Order Summary"), QStringLiteral("Summary printed successfully!"),
             QStringLiteral("<html>There was an error printing your order summary. <p>Please restart the program "
                            "to see if this fixes <p>problem. If the problem persists, plase notify <p>Orvella of "
                            "the following error: <p><p>")})
{
}

PrintWorkorder::~PrintWorkorder() = default;

QVariant PrintWorkorder::construct()
{
    init();
    startPrinting();
    return {};
}

void PrintWorkorder::init()
{
    // The options count from 0 and the sizes passed on from 1, so Small gives 1, Medium 2 and
    // Large 3.
    const IoResult<UserDialogs::Answer> answer
        = m_run.ask(Question(nullptr,
                             QStringLiteral("What Print Size?"),
                             QStringLiteral("<html>What size font and thumbnail would you like <p>to use?"))
                        .kind(UserDialogs::QUESTION_MESSAGE)
                        .buttons({QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")})
                        .defaultButton(0));
    // A closed question gives 0, which prints like Large.
    init(answer.ok() ? answer.value().option + 1 : 0);
}

void PrintWorkorder::init(int printSize)
{
    // Order and project are dereferenced here, so both must be non-null; PrintInvoice checks that
    // before it makes the job.
    m_pages = std::make_unique<OrderSummaryPages>(*m_order, *m_project, printSize, QDate::currentDate());
}

PageFormat PrintWorkorder::getPageFormat()
{
    return PageFormat(612, 792, QRectF(0, 0, 612, 792));
}

int PrintWorkorder::getNumberOfPages() const
{
    // Before init has built the pages the count is 0, so print refuses every index.
    return m_pages ? m_pages->pageCount() : 0;
}

PageFormat PrintWorkorder::getPageFormat(int) const
{
    return getPageFormat();
}

Printable2D *PrintWorkorder::getPrintable(int) const
{
    return const_cast<PrintWorkorder *>(this);
}

IoStatus PrintWorkorder::print(QPainter &painter, const PageFormat &, int pageIndex)
{
    // Indexes count from 0 and the message from 1: with 4 pages, index 4 fails as page 5. A
    // cancelled job fails the same way.
    if (pageIndex < 0 || pageIndex >= getNumberOfPages() || isCancelled())
        return IoStatus::failure(QStringLiteral("There is no page ") + QString::number(pageIndex + 1) + '.');
    ProgressBarDialog *progress = m_run.progress();
    if (progress)
        progress->setValue(pageIndex);
    m_pages->drawPage(painter, pageIndex, [progress](const QString &name) {
        if (progress)
            progress->setString(name);
    });
    return IoStatus::success();
}

void PrintWorkorder::cancelPrinting()
{
    m_cancelled.store(true);
    m_run.hideProgress();
}

void PrintWorkorder::startPrinting()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_run.choosePrinter(printer))
        return;
    // The page count is known because construct runs init first. A declined printer has already
    // returned, so no progress window opens for it.
    if (m_showProgress)
        m_run.showProgress(getNumberOfPages(), whileAlive(&PrintWorkorder::cancelPrinting));
    m_run.print(printer, *this, [this] { return isCancelled(); });
}

} // namespace orvella
