/*
 * Orders 2 prints of a suitable size for the image in the editor, saves a picture of the main
 * window with the quantities panel, then sets the quantity back to 0 and returns to the light
 * table. The size is searched for only after the Edit/Order tab is shown, because the search reads
 * the state of the panel's fields.
 */
#include "ScreenshotsOrderEntry.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/QuantityEntry.h"

#include "editor/ImageEditor.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/Package.h"
#include "lighttable/LightTablePanel.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>

namespace orvella::screenshots {

namespace {

// The first size of the panel that takes 2 prints without a question: no package, no order
// multiple and not too small for the crop mask (a question would wait for a person).
std::shared_ptr<ImageSize> orderEntryShotQuietSize(ImageOrderQuickDisplay &panel, ImageProject &project)
{
    // Sizes are tried in the project's order and the first match wins. A size without a field in
    // the panel is passed over, and so is one with an order multiple of, say, 5, since 2 prints
    // would not fit it. The text colour stands in for the resolution check, so the panel must
    // already be coloured for the current image.
    for (const std::shared_ptr<ImageSize> &size : project.getAvailablePrintSizes(true, panel.getProductGroup())) {
        const QLineEdit *field = test::quantityField(panel, size->toString());
        if (field && !std::dynamic_pointer_cast<Package>(size) && size->getOrderMultiple() <= 1
            && field->palette().color(QPalette::Text) != ImageOrderQuickDisplay::lowResolutionColor())
            return size;
    }
    return nullptr;
}

} // namespace

ScreenshotsOrderEntry::ScreenshotsOrderEntry(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsOrderEntry::windowNames()
{
    return {QStringLiteral("edit-order-quantities")};
}

void ScreenshotsOrderEntry::shoot()
{
    const QString name = QStringLiteral("edit-order-quantities");
    m_run.begin(name);
    ImageEditor *editor = ImageMain::getImageEditor();
    ImageProject *project = ImageMain::getProject();
    ImageOrderQuickDisplay *panel = editor ? editor->getOrderDisplay() : nullptr;
    Order *order = project ? project->getCurrentOrder() : nullptr;
    // The null checks come first: a missing editor leaves panel null, so editor is not used
    // further along.
    if (!panel || !order || !screenshotSelectTab(m_window->getTabbedPane(), editor) || !editor->getImageData()
        || !editor->getCurrentCropSet()) {
        m_run.fail(name, QStringLiteral("the Edit/Order tab did not show an image with its quantities"));
        return;
    }
    const std::shared_ptr<ImageSize> size = orderEntryShotQuietSize(*panel, *project);
    if (!size) {
        m_run.fail(name, QStringLiteral("the quantities panel shows no size that takes a quantity unasked"));
        return;
    }
    // Held here so that taking the order back addresses the same image and crop as placing it,
    // whatever the editor shows by then.
    const std::shared_ptr<ImageData> image = editor->getImageData();
    const std::shared_ptr<CropSet> crop = editor->getCurrentCropSet();
    order->updateQty(image, crop, size, 2);
    panel->updateQty(crop);
    // Lets pending layout and paint events run before the window is grabbed.
    QCoreApplication::processEvents();
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window)));
    m_run.collectFaults(name);
    // Undoes the 2 prints, so later shots find the order without this line.
    order->updateQty(image, crop, size, 0);
    panel->updateQty(crop);
    if (!screenshotSelectTab(m_window->getTabbedPane(), ImageMain::getLightTablePanel()))
        m_run.fail(m_run.current(), QStringLiteral("the Light Table tab could not be shown again"));
}

} // namespace orvella::screenshots
