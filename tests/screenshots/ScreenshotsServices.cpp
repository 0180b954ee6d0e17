/*
 * Orders one print of the current image, opens the "Services" dialog from the editor's button and
 * shoots two of its tabs. The pictures are taken in a window watch's callback, which also cancels
 * the dialog, so the code after the click only has to confirm that the dialog came and went. The
 * ordered quantity is what ties the steps together: it is set to 1 before the click and back to 0
 * at the end.
 */
#include "ScreenshotsServices.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "editor/ImageEditor.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace orvella::screenshots {

ScreenshotsServices::ScreenshotsServices(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsServices::windowNames()
{
    return {QStringLiteral("services"), QStringLiteral("services-print")};
}

void ScreenshotsServices::shoot()
{
    const QString name = QStringLiteral("services");
    const QString printName = QStringLiteral("services-print");
    m_run.begin(name);
    ImageEditor *editor = ImageMain::getImageEditor();
    ImageProject *project = ImageMain::getProject();
    const std::shared_ptr<OrvelLab> lab = ImageMain::getLab();
    // Each lookup passes a null on instead of stopping, so one check below can judge them all.
    Order *order = project ? project->getCurrentOrder() : nullptr;
    const std::shared_ptr<ImageData> image = editor ? editor->getImageData() : nullptr;
    // A 4x6 print, for which the demo lab offers its print services.
    const std::shared_ptr<ImageSize> size
        = lab ? lab->getImageSizeFromZeroPrecisionName(QStringLiteral("4x6")) : nullptr;
    // The order of the tests matters: an image exists only if the editor does, so the editor may
    // be used without a test of its own once the image has passed.
    if (!order || !image || !editor->getCurrentCropSet() || !size) {
        m_run.fail(name, QStringLiteral("the Edit/Order tab shows no image with a crop mask of an order"));
        m_run.fail(printName, QStringLiteral("the Edit/Order tab shows no image with a crop mask of an order"));
        return;
    }
    if (!screenshotSelectTab(m_window->getTabbedPane(), editor)) {
        m_run.fail(name, QStringLiteral("the Edit/Order tab could not be shown"));
        return;
    }
    // The print must be in the order before the button is clicked, as the dialog is to show
    // services for it.
    order->updateQty(image, editor->getCurrentCropSet(), size, 1);
    auto *button = editor->findChild<QPushButton *>(QStringLiteral("servicesButton"));

    bool shown = false;
    // In place before the click, since the dialog is shot and cancelled from this callback while
    // it is open.
    const std::unique_ptr<test::WindowWatch> watch
        = test::whenWindowShows(QStringLiteral("Services"), [&](QWidget *dialog) {
              // Set first, so the wait after the click succeeds even when the second tab turns out
              // to be missing.
              shown = true;
              auto *pages = dialog->findChild<QTabWidget *>();
              m_run.save(name, dialog->grab());
              // The print services are expected at index 1, so two pages are needed; with one page
              // only the second picture fails.
              if (pages && pages->count() > 1) {
                  m_run.begin(printName);
                  // tabRect() gives coordinates within the tab bar, so the click goes to the bar
                  // and not to the tab widget around it.
                  QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
                  QCoreApplication::processEvents();
                  m_run.save(printName, dialog->grab());
              } else {
                  m_run.fail(printName, QStringLiteral("the lab offers no \"Print Services\" tab"));
              }
              test::clickButton(dialog, QStringLiteral("Cancel"));
          });
    screenshotInLoop([button] { QTest::mouseClick(button, Qt::LeftButton); });
    // Tells only that the dialog came; whether it also closed is checked separately after this.
    if (!test::waitUntil([&shown] { return shown; }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("\" Services \" opened no window \"Services\""));
        return;
    }
    if (!test::waitForWindowGone(QStringLiteral("Services"), ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("the window \"Services\" did not close by \"Cancel\""));
    // Takes the print out of the order again, so later shots do not find it there.
    order->updateQty(image, editor->getCurrentCropSet(), size, 0);
}

} // namespace orvella::screenshots
