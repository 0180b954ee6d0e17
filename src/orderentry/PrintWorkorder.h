#pragma once

#include "base/BackgroundWorker.h"
#include "framework/Pageable.h"
#include "framework/PrintJobRun.h"
#include "framework/Printable2D.h"
#include "project/ProjectWork.h"

#include <atomic>
#include <memory>

class QWidget;

namespace orvella {

class ImageProject;
class Order;
class OrderSummaryPages;

// The print job of an order's "Order Summary" (OrderSummaryPages lays out and draws it): started, it
// asks "What Print Size?", lays out the pages, asks for the printer, shows the "Please Wait..."
// progress when asked to, prints and tells how the print ended. It is also the pages' source for the
// printer.
//
// Threads: made on the GUI thread with std::make_shared; init, startPrinting and print run on the
// job's own thread (construct), every window through the GUI thread. cancelPrinting is called on
// the GUI thread (the progress's question) or the job's; print reads the flag before each page. The order and the project are not owned;
// the project stays open while the job lives, and nobody changes the order while its dialogs show.
class PrintWorkorder : public BackgroundWorker, public Pageable, public Printable2D
{
public:
    // The parent (may be null: the main window) owns the questions, the progress and the messages.
    PrintWorkorder(Order *order, ImageProject *project, QWidget *parent);
    ~PrintWorkorder() override;

    void setShowProgress(bool show) { m_showProgress = show; }

    // Asks "What Print Size?" and lays out the pages for the answer.
    void init();
    // Lays out the pages for the print size (OrderSummaryPages::PrintSize; others print as Large).
    void init(int printSize);
    // Null before init.
    const OrderSummaryPages *getPages() const { return m_pages.get(); }

    // US Letter portrait, 612 x 792 points, all of it printable.
    static PageFormat getPageFormat();
    int getNumberOfPages() const override;
    PageFormat getPageFormat(int pageIndex) const override;
    Printable2D *getPrintable(int pageIndex) const override;
    // Fails for a page that does not exist, and for every page once cancelled.
    IoStatus print(QPainter &painter, const PageFormat &format, int pageIndex) override;

    // The pages after the current one are not printed; the progress closes.
    void cancelPrinting();
    bool isCancelled() const { return m_cancelled.load(); }

    // The print dialog (cancelled: nothing printed, nothing shown), the progress, the pages, the
    // message of the end. Never on the GUI thread.
    void startPrinting();

protected:
    QVariant construct() override;

private:
    Order *m_order;          // not owned
    ImageProject *m_project; // not owned
    const ProjectWork::Guard m_working;
    PrintJobRun m_run;
    bool m_showProgress = false;
    std::atomic<bool> m_cancelled{false};
    std::unique_ptr<OrderSummaryPages> m_pages; // made by init
};

} // namespace orvella
