/*
 * Runs the program as the production edition, builds a project with photos through the menus and
 * dialogs, and shoots the editor tab. run() chains the three stages: the window must be up before
 * a project can be made, and the project must hold photos before the editor has one to show. The
 * stages share the main window kept in the base class and report under a single picture name, so a
 * failure anywhere marks that picture.
 */
#include "ScreenshotsProduction.h"

#include "ScreenshotRun.h"
#include "ScreenshotsLightTable.h"

#include "support/EventWait.h"
#include "support/MainWindowStart.h"
#include "support/UiDriver.h"

#include "base/AppState.h"
#include "editor/StandaloneTDImageEditor.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainState.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace orvella::screenshots {

namespace {

constexpr int productionDeadlineMs = ScreenshotRun::WINDOW_DEADLINE_MS;
const QString productionViewName = QStringLiteral("production-view");

} // namespace

QStringList ScreenshotsProduction::windowNames()
{
    return {productionViewName};
}

// The stages short-circuit: a failed start skips the project, and a failed project skips the shot.
// finish() is reached on either path, so the process still gets its status.
int ScreenshotsProduction::run()
{
    // Set before the main window is built, so that start-up already runs as this edition.
    AppState::setProductionEditionForTests(true);
    if (startProgram() && makeProject())
        shootProductionView();
    m_run.begin(QString());
    return m_run.finish();
}

bool ScreenshotsProduction::startProgram()
{
    // The welcome of a first start is closed by its "Cancel"; this pass shoots none of start-up.
    m_run.begin(productionViewName);
    std::unique_ptr<ImageMain> window = test::startMainWindow();
    m_run.collectFaults(productionViewName);
    // A status of -1 means start-up did not end the program. With another value the window is
    // still owned by the local pointer, so returning destroys it and the members stay as they
    // were.
    if (ImageMainState::startUpExitStatus() != -1) {
        m_run.fail(productionViewName,
                   QStringLiteral("start-up ended with status %1").arg(ImageMainState::startUpExitStatus()));
        return false;
    }
    m_owned = std::move(window);
    m_window = m_owned.get();
    if (!test::waitForWindowGone(test::welcomeTitle(), productionDeadlineMs)) {
        m_run.fail(productionViewName, QStringLiteral("the welcome still open after its \"Cancel\""));
        return false;
    }
    return true;
}

// New Project with a name, "Add Images >", the camera folder added and "Close".
bool ScreenshotsProduction::makeProject()
{
    // Declared outside the callback so that the watch lives on after the callback returns. It is
    // released once the \"Add Images\" window has gone, or on an early return.
    std::unique_ptr<test::WindowWatch> addImages;
    shootByMenu(productionViewName,
                {QStringLiteral("File"), QStringLiteral("New Project")},
                QStringLiteral("New Project"),
                [&](QWidget *dialog) {
                    if (!typeProjectName(productionViewName, dialog, QStringLiteral("Norlith Templates")))
                        return;
                    // Armed before the click below, so the window is caught even if it opens while
                    // the click is still being handled.
                    addImages = test::whenWindowShows(QStringLiteral("Add Images"), [this](QWidget *images) {
                        ScreenshotsLightTable::addCameraFolder(m_run, productionViewName, images);
                        test::clickButton(images, QStringLiteral("Close"));
                    });
                    test::clickButton(dialog, QStringLiteral("Add Images >"));
                    m_run.collectFaults(productionViewName);
                });
    m_run.begin(productionViewName);
    if (m_run.hasFailed(productionViewName))
        return false;
    // The project is tested before its list is read, as there may be none yet. The two waits run
    // one after the other, each with its own full deadline.
    if (!test::waitUntil([] { return ImageMain::getProject() && !ImageMain::getProject()->getList().empty(); },
                         productionDeadlineMs)
        || !test::waitForWindowGone(QStringLiteral("Add Images"), productionDeadlineMs)) {
        m_run.fail(productionViewName, QStringLiteral("New Project left no project with photos open"));
        return false;
    }
    addImages.reset();
    return true;
}

// The Edit/Order tab clicked as a person does, shot once it shows the project's first photo.
void ScreenshotsProduction::shootProductionView()
{
    QTabWidget *tabs = m_window->getTabbedPane();
    // The cast gives null when the current editor is of another class, which the check below
    // reports along with a view that is not among the tabs.
    auto *view = qobject_cast<StandaloneTDImageEditor *>(ImageMain::getImageEditor());
    if (!tabs || !view || tabs->indexOf(view) < 0) {
        m_run.fail(productionViewName, QStringLiteral("the Edit/Order tab holds no production view"));
        return;
    }
    QTabBar *bar = tabs->tabBar();
    // tabRect() answers in the tab bar's own coordinates, which is what the click on the bar
    // needs.
    const QRect tab = bar->tabRect(tabs->indexOf(view));
    screenshotInLoop([bar, tab] { QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, tab.center()); });
    // Being the current tab is not enough: the view must also hold image data and be enabled, or
    // the grab could show an empty editor.
    if (!test::waitUntil(
            [tabs, view] { return tabs->currentWidget() == view && view->getImageData() && view->isEnabled(); },
            productionDeadlineMs)) {
        m_run.fail(productionViewName, QStringLiteral("the Edit/Order tab shows no photo"));
        return;
    }
    shootMainWindow(productionViewName);
}

} // namespace orvella::screenshots
