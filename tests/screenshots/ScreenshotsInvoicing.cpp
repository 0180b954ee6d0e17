/*
 * Fills the current order with up to three lines, photographs the bill they produce and sets the
 * same lines back to zero. The image and crop of each accepted line are remembered with the one
 * size used for all, because the undo has to name exactly the same combination. Once lines exist,
 * both the undo and the return to the light table run whether or not the picture succeeded.
 */
#include "ScreenshotsInvoicing.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"

#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/Package.h"
#include "lighttable/LightTablePanel.h"
#include "order/Order.h"
#include "orderentry/InvoiceMain.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QTabWidget>

#include <tuple>
#include <vector>

namespace orvella::screenshots {

ScreenshotsInvoicing::ScreenshotsInvoicing(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsInvoicing::windowNames()
{
    return {QStringLiteral("invoicing")};
}

void ScreenshotsInvoicing::shoot()
{
    const QString name = QStringLiteral("invoicing");
    m_run.begin(name);
    ImageProject *project = ImageMain::getProject();
    // A missing project gives a null order, so one test covers both cases.
    Order *order = project ? project->getCurrentOrder() : nullptr;
    InvoiceMain *invoice = m_window->getInvoiceMain();
    if (!order || !invoice) {
        m_run.fail(name, QStringLiteral("no project with a current order is open"));
        return;
    }
    std::shared_ptr<ImageSize> size;
    // Takes the first offered size that is not a Package. If there are only packages, size stays
    // null and the next loop stops at once, which ends in the "could be ordered" failure.
    for (const std::shared_ptr<ImageSize> &offered : project->getAvailablePrintSizes(true)) {
        if (!std::dynamic_pointer_cast<Package>(offered)) {
            size = offered;
            break;
        }
    }
    // The lines the shot adds, taken back afterwards.
    std::vector<std::tuple<std::shared_ptr<ImageData>, std::shared_ptr<CropSet>>> ordered;
    // Images without a crop are passed over, so the three lines need not come from the first three
    // images.
    for (const std::shared_ptr<ImageData> &image : project->getList()) {
        if (ordered.size() == 3 || !size)
            break;
        if (image->getCropSets().isEmpty())
            continue;
        const std::shared_ptr<CropSet> crop = image->getCropSets().first();
        // The quantity depends on the lines accepted so far: the first gets 2 and the others 1, 4
        // prints in all. If the first image is refused, the next one gets the 2.
        if (order->updateQty(image, crop, size, ordered.empty() ? 2 : 1))
            ordered.emplace_back(image, crop);
    }
    if (ordered.empty()) {
        m_run.fail(name, QStringLiteral("no image of the project could be ordered"));
        return;
    }
    // The tab can be in front while its bill is still being built, so the table is waited for as
    // well.
    if (!screenshotSelectTab(m_window->getTabbedPane(), invoice)
        || !test::waitUntil([invoice] { return !invoice->isBuilding() && invoice->getOrderTable(); },
                            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the Invoicing tab did not show its bill"));
    } else {
        // Lets pending layout and paint events run before the window is grabbed.
        QCoreApplication::processEvents();
        m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window)));
        m_run.collectFaults(name);
    }
    // Quantity 0 takes a line back; this also runs after a failed shot, so the order does not keep
    // the test lines.
    for (const auto &[image, crop] : ordered)
        order->updateQty(image, crop, size, 0);
    if (!screenshotSelectTab(m_window->getTabbedPane(), ImageMain::getLightTablePanel()))
        m_run.fail(m_run.current(), QStringLiteral("the Light Table tab could not be shown again"));
}

} // namespace orvella::screenshots
