// The screenshot driver of scripts/screenshots: starts the program as its launcher does, opens
// each window by its real menu item or button, writes one <name>.png per window into the folder
// given, and closes the window again by its own button. Run it on a display (Xvfb). With
// --without-own-lab it makes the pass of an installation without a lab of its own instead, with
// --server-port-in-use the pass of a start whose file server finds its port held, with
// --production the pass of the production edition, with --lab-six the pass of an installation
// whose own lab is lab "6".
//
// Usage: orvella_screenshots <folder> [--without-own-lab | --server-port-in-use | --production |
//        --lab-six]

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"
#include "ScreenshotsAlbumBuilder.h"
#include "ScreenshotsAlbumSidePopUp.h"
#include "ScreenshotsAlbumFullScreen.h"
#include "ScreenshotsSelectMat.h"
#include "ScreenshotsAlbumPanorama.h"
#include "ScreenshotsAlbumSlideShow.h"
#include "ScreenshotsBatchOrder.h"
#include "ScreenshotsPortfolioDialogs.h"
#include "ScreenshotsProofingDesigner.h"
#include "ScreenshotsProofing.h"
#include "ScreenshotsCompare.h"
#include "ScreenshotsEditor.h"
#include "ScreenshotsLabSix.h"
#include "ScreenshotsExternalEditor.h"
#include "ScreenshotsLightTable.h"
#include "ScreenshotsProjection.h"
#include "ScreenshotsSlideShow.h"
#include "ScreenshotsCreateOrder.h"
#include "ScreenshotsInvoicing.h"
#include "ScreenshotsStorefront.h"
#include "ScreenshotsWebOrders.h"
#include "ScreenshotsAccount.h"
#include "ScreenshotsStorefrontUpload.h"
#include "ScreenshotsAlbumHosting.h"
#include "ScreenshotsOrderManager.h"
#include "ScreenshotsStorefrontEvents.h"
#include "ScreenshotsOrderEntry.h"
#include "ScreenshotsPreferences.h"
#include "ScreenshotsPreferencesOrders.h"
#include "ScreenshotsPreferencesNetwork.h"
#include "ScreenshotsPreferencesProjection.h"
#include "ScreenshotsPreferencesViews.h"
#include "ScreenshotsCanvasEditing.h"
#include "ScreenshotsCorrelations.h"
#include "ScreenshotsTemplates.h"
#include "ScreenshotsDesignerTools.h"
#include "ScreenshotsDesignerWindow.h"
#include "ScreenshotsDigitalProducts.h"
#include "ScreenshotsPhotoshopImport.h"
#include "ScreenshotsEditImage.h"
#include "ScreenshotsEffectDialogs.h"
#include "ScreenshotsNewAlbum.h"
#include "ScreenshotsSetup.h"
#include "ScreenshotsProduction.h"
#include "ScreenshotsServerPortInUse.h"
#include "ScreenshotsForcedUpdate.h"
#include "ScreenshotsUpdates.h"
#include "ScreenshotsPrintSummary.h"
#include "ScreenshotsAlbumLists.h"
#include "ScreenshotsDefaultMats.h"
#include "ScreenshotsMovePage.h"
#include "ScreenshotsAlbumDesigner.h"
#include "ScreenshotsEditAlbumImage.h"
#include "ScreenshotsAlbumPrint.h"
#include "ScreenshotsCompositeGenerator.h"
#include "ScreenshotsServices.h"
#include "ScreenshotsWithoutLab.h"

#include "support/EventWait.h"
#include "support/FakeWebServer.h"
#include "support/MainWindowStart.h"
#include "support/UiDriver.h"

#include "base/settings/DataHome.h"
#include "base/settings/ProjectionPreferences.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <cstdio>

// The library's start-up entries, which the launcher calls in this order.
extern "C" {
void orvella_setup_error_logging();
void orvella_setup_look_and_feel(int theme);
}

namespace orvella::screenshots {

namespace {

using test::waitUntil;
// One limit in milliseconds serves each wait in this driver; the failure messages divide it by
// 1000 to name it in whole seconds.
constexpr int screenshotDeadlineMs = ScreenshotRun::WINDOW_DEADLINE_MS;

const QString screenshotProjectName = QStringLiteral("Smith & Sons");

// Catches the splash window as it shows during start-up: a frameless top-level window before the
// main window is up. It is grabbed at once, since start-up holds the events until it is gone.
class ScreenshotSplashCatcher : public QObject
{
public:
    explicit ScreenshotSplashCatcher(ScreenshotRun &run)
        : m_run(run)
    {}

    // Read once start-up is over: false means that no window passed the filter's test, which
    // startProgram() reports as a missing splash.
    bool caught() const { return m_caught; }

protected:
    // Installed on the application object, so it sees the events of the program's other objects
    // before they do. It returns false on each path, so the events go on to their receivers and
    // start-up runs as it would without the filter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Leaves at once after the first catch and for events other than Show. The isWidgetType()
        // test is also what makes the static_cast below valid, since windows that are not widgets
        // get Show events too.
        if (m_caught || event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        // Accepts a window of type Qt::SplashScreen outright, or a top-level window with the
        // frameless flag that is no popup, tooltip or menu. A frameless tooltip, for example, has
        // the flag but the type Qt::ToolTip, so it is passed over and the wait for the splash goes
        // on.
        const bool frameless
            = type == Qt::SplashScreen
              || (widget->isWindow() && widget->windowFlags().testFlag(Qt::FramelessWindowHint)
                  && type != Qt::Popup && type != Qt::ToolTip && !qobject_cast<QMenu *>(widget));
        // The main window is ruled out by identity, so it does not count as the splash even if it
        // carries the frameless flag itself.
        if (!frameless || widget == ImageMainState::window())
            return false;
        // Set before the grab: a Show event that arrives while the picture is taken or saved then
        // finds the flag set and cannot be recorded as a second splash.
        m_caught = true;
        m_run.save(QStringLiteral("splash"), widget->grab());
        // The splash has its picture, so the run moves on to the window that start-up shows next.
        m_run.begin(QStringLiteral("welcome"));
        return false;
    }

private:
    // Not owned; the run has to outlive the filter, which startProgram() keeps as a local.
    ScreenshotRun &m_run;
    bool m_caught = false;
};

// The pass made when no option is given. It adds the start-up, the project and the simple windows
// to what it inherits: shootByMenu(), the run, and the main window as an owning and a plain
// pointer. The remaining windows are left to classes that get the run and, where they need it,
// this driver or the main window.
class ScreenshotDriver : public ScreenshotProgram
{
public:
    explicit ScreenshotDriver(ScreenshotRun &run)
        : ScreenshotProgram(run)
    {}

    // Shoots the windows one after another in a single program, so each step starts from the state
    // the earlier ones left: the project made by shootNewProject() is the one that later steps
    // work on. Returns the status of finish(), which main() passes on as the exit status, with 0
    // for success.
    int run()
    {
        startProgram();
        // No main window means that start-up ended early. Nothing further can be opened, yet
        // finish() still closes the run and supplies the status.
        if (!m_window)
            return m_run.finish();
        // Has to come before shootNewProject(): this is the main window as start-up leaves it,
        // while "main-window-project" shows it again with the project open.
        shootMainWindow(QStringLiteral("main-window"));
        shootNewProject();
        shootMenus();
        shootQuickTools();
        ScreenshotsLightTable(m_run, *this, m_window).shoot();
        ScreenshotsCompare(m_run, m_window).shoot();
        ScreenshotsSlideShow(m_run).shoot();
        ScreenshotsProjection(m_run).shoot();
        ScreenshotsEditor(m_run, m_window).shoot();
        ScreenshotsOrderEntry(m_run, m_window).shoot();
        ScreenshotsServices(m_run, m_window).shoot();
        ScreenshotsNewAlbum(m_run, *this, m_window).shoot();
        ScreenshotsCreateOrder(m_run, m_window).shoot();
        ScreenshotsInvoicing(m_run, m_window).shoot();
        ScreenshotsAlbumBuilder(m_run, m_window).shoot();
        ScreenshotsAlbumSidePopUp(m_run, m_window).shoot();
        ScreenshotsAlbumFullScreen(m_run, m_window).shoot();
        ScreenshotsSelectMat(m_run, m_window).shoot();
        ScreenshotsAlbumPanorama(m_run, m_window).shoot();
        ScreenshotsAlbumSlideShow(m_run, m_window).shoot();
        ScreenshotsBatchOrder(m_run, m_window).shoot();
        ScreenshotsProofing(m_run, m_window).shoot();
        ScreenshotsPortfolioDialogs(m_run, m_window).shoot();
        ScreenshotsProofingDesigner(m_run, m_window).shoot();
        ScreenshotsPrintSummary(m_run, m_window).shoot();
        ScreenshotsAlbumLists(m_run, m_window).shoot();
        ScreenshotsDefaultMats(m_run, m_window).shoot();
        ScreenshotsMovePage(m_run, m_window).shoot();
        ScreenshotsAlbumDesigner(m_run, m_window).shoot();
        ScreenshotsEditAlbumImage(m_run, m_window).shoot();
        ScreenshotsAlbumPrint(m_run, m_window).shoot();
        ScreenshotsCompositeGenerator(m_run, m_window).shoot();
        ScreenshotsExternalEditor(m_run, m_window).shoot();
        ScreenshotsSetup(m_run, *this).shoot();
        ScreenshotsPreferences(m_run, *this).shoot();
        ScreenshotsPreferencesOrders(m_run, *this).shoot();
        ScreenshotsPreferencesNetwork(m_run, *this).shoot();
        ScreenshotsPreferencesProjection(m_run, *this).shoot();
        ScreenshotsPreferencesViews(m_run, *this).shoot();
        ScreenshotsCorrelations(m_run, m_window).shoot();
        // The library and the saved composites are in place before the designer window first opens.
        ScreenshotsTemplates(m_run, m_window).shoot();
        ScreenshotsCanvasEditing(m_run, m_window).shoot();
        ScreenshotsDesignerWindow(m_run, m_window).shoot();
        ScreenshotsPhotoshopImport(m_run, m_window).shoot();
        ScreenshotsEffectDialogs(m_run, m_window).shoot();
        ScreenshotsDesignerTools(m_run, m_window).shoot();
        ScreenshotsEditImage(m_run, m_window).shoot();
        ScreenshotsDigitalProducts(m_run, m_window).shoot();
        ScreenshotsUpdates(m_run, m_window).shoot();
        ScreenshotsStorefront(m_run, m_window).shoot();
        ScreenshotsAccount(m_run, m_window).shoot();
        ScreenshotsStorefrontUpload(m_run, m_window).shoot();
        ScreenshotsStorefrontEvents(m_run, m_window).shoot();
        ScreenshotsAlbumHosting(m_run, m_window).shoot();
        ScreenshotsOrderManager(m_run, m_window).shoot();
        ScreenshotsWebOrders(m_run, m_window).shoot();
        shootOpenProject();
        shootManageProjects();
        shootAbout();
        shootConnectToInternet();
        // No window is being shot from here on, so the run is moved off the last name before it
        // finishes.
        m_run.begin(QString());
        return m_run.finish();
    }

private:
    // Starts the program with the splash filter in place, answers the welcome window from a
    // callback, and afterwards charges whatever did not show to its own name. It sets m_window
    // when start-up succeeds and leaves it null otherwise, which is what run() tests.
    void startProgram()
    {
        // A local filter, needed during start-up alone. It is installed before the main window is
        // started, since the splash comes and goes inside that call.
        ScreenshotSplashCatcher splash(m_run);
        qApp->installEventFilter(&splash);
        m_run.begin(QStringLiteral("splash"));
        bool welcomeShown = false;
        std::unique_ptr<ImageMain> window = test::startMainWindow([&](QWidget *welcome) {
            welcomeShown = true;
            // The splash filter has already moved the run to "welcome" if it caught something.
            // This call covers a start without a splash, where the run would still stand at
            // "splash".
            m_run.begin(QStringLiteral("welcome"));
            screenshotShootAndClose(m_run, QStringLiteral("welcome"), welcome, [](QWidget *dialog) {
                test::clickButton(dialog, QStringLiteral("Cancel"));
            });
        });
        // Taken off as soon as start-up returns, so a frameless window opened later cannot pass
        // for the splash.
        qApp->removeEventFilter(&splash);
        // The current name is "welcome" if either the splash or the welcome window was seen, and
        // "splash" if neither was, so the faults of start-up go to the stage it reached.
        m_run.collectFaults(m_run.current());
        if (!splash.caught())
            m_run.fail(QStringLiteral("splash"),
                       QStringLiteral("no frameless splash window showed during start-up"));
        // Recorded without returning: the main window may be up all the same, and then the rest of
        // the pass can still be shot.
        if (!welcomeShown) {
            m_run.fail(QStringLiteral("welcome"),
                       QStringLiteral("no window \"%1\" showed during start-up").arg(test::welcomeTitle()));
        }
        // The value -1 stands for a start-up that has not ended the program. Any other status
        // fails the pass, 0 included, because an orderly exit also leaves no main window to shoot.
        // Returning here keeps m_window null and destroys the local window.
        if (ImageMainState::startUpExitStatus() != -1) {
            m_run.fail(
                QStringLiteral("main-window"),
                QStringLiteral("start-up ended with status %1").arg(ImageMainState::startUpExitStatus()));
            return;
        }
        // Ownership moves to the member first and the plain pointer is taken from there, so the
        // window outlives this method and stays for the later steps.
        m_owned = std::move(window);
        m_window = m_owned.get();
        // Asked only if the window was seen, since a missing one has been reported above. A
        // welcome window that stays open is a failure of its own but does not stop the pass.
        if (welcomeShown && !test::waitForWindowGone(test::welcomeTitle(), screenshotDeadlineMs)) {
            m_run.fail(
                QStringLiteral("welcome"),
                QStringLiteral("still open %1 s after its \"Cancel\"").arg(screenshotDeadlineMs / 1000));
        }
    }

    // New Project "Smith & Sons", then Add Images, which adds a camera folder of photos and closes;
    // the main window then shows the project.
    void shootNewProject()
    {
        // Declared outside the dialog's callback because the watch must still be there after "New
        // Project" has closed, when "Add Images" may yet have to show.
        std::unique_ptr<test::WindowWatch> addImages;
        bool addImagesShown = false;
        shootByMenu(
            QStringLiteral("new-project"),
            {QStringLiteral("File"), QStringLiteral("New Project")},
            QStringLiteral("New Project"),
            [&](QWidget *dialog) {
                // Grabbed before anything is typed, so the picture shows the dialog as it opens.
                m_run.save(QStringLiteral("new-project"), dialog->grab());
                QLineEdit *name = nullptr;
                // Takes the first line edit that a user could type into. If the dialog's first
                // field is hidden or disabled and the second is neither, the second is chosen.
                for (QLineEdit *field : dialog->findChildren<QLineEdit *>()) {
                    if (field->isVisible() && field->isEnabled()) {
                        name = field;
                        break;
                    }
                }
                // "Cancel" closes the dialog, so the pass can go on. The recorded failure is what
                // the checks below look at: they then fail "add-images" and "main-window-project"
                // with a reason instead of waiting for windows that cannot come.
                if (!name) {
                    m_run.fail(QStringLiteral("new-project"), QStringLiteral("no name field to type into"));
                    test::clickButton(dialog, QStringLiteral("Cancel"));
                    return;
                }
                test::typeInto(name, screenshotProjectName);
                // The watch is set before "Add Images >" is clicked, since the window may show
                // during the click itself. Its callback notes that the window came, takes the
                // picture, adds the photos and presses "Close".
                addImages = test::whenWindowShows(QStringLiteral("Add Images"), [&](QWidget *images) {
                    addImagesShown = true;
                    m_run.begin(QStringLiteral("add-images"));
                    // The shot shows the dialog as it opens; the photos then go in before "Close".
                    const QString shot = QStringLiteral("add-images");
                    screenshotShootAndClose(m_run, shot, images, [this, shot](QWidget *window) {
                        ScreenshotsLightTable::addCameraFolder(m_run, shot, window);
                        test::clickButton(window, QStringLiteral("Close"));
                    });
                });
                test::clickButton(dialog, QStringLiteral("Add Images >"));
                // The name is given outright instead of being read from current(): the click may
                // already have opened "Add Images", whose callback moves the run on to
                // "add-images".
                m_run.collectFaults(QStringLiteral("new-project"));
            });
        if (!m_run.hasFailed(QStringLiteral("new-project"))) {
            m_run.begin(QStringLiteral("add-images"));
            // Two waits, each with the full deadline, tell two failures apart: a window that did
            // not show, and one that showed but stayed open after "Close".
            if (!waitUntil([&] { return addImagesShown; }, screenshotDeadlineMs)) {
                m_run.fail(QStringLiteral("add-images"),
                           QStringLiteral("no window \"Add Images\" within %1 s of \"Add Images >\"")
                               .arg(screenshotDeadlineMs / 1000));
            } else if (!test::waitForWindowGone(QStringLiteral("Add Images"), screenshotDeadlineMs)) {
                m_run.fail(QStringLiteral("add-images"),
                           QStringLiteral("the window did not close by \"Close\""));
            }
        } else {
            m_run.fail(QStringLiteral("add-images"), QStringLiteral("no new project to add images to"));
        }
        // The callback refers to locals of this method, so the watch is dropped here, before the
        // main window is shot, and cannot answer a later "Add Images" window.
        addImages.reset();

        const QString name = QStringLiteral("main-window-project");
        m_run.begin(name);
        // A failed "New Project" is charged to this picture too and ends the method at once, which
        // saves a full deadline spent waiting for a project that was not made.
        if (m_run.hasFailed(QStringLiteral("new-project"))) {
            m_run.fail(name, QStringLiteral("New Project made no project \"%1\"").arg(screenshotProjectName));
            return;
        }
        // The dialogs being gone does not yet prove that the project is open, so the main window
        // is shot only once getProject() returns one.
        if (!waitUntil([] { return ImageMain::getProject() != nullptr; }, screenshotDeadlineMs)) {
            m_run.fail(
                name, QStringLiteral("no project \"%1\" open in the main window").arg(screenshotProjectName));
            return;
        }
        shootMainWindow(name);
    }

    // Each menu opened by a click on its title, shot over the window, closed with Escape.
    void shootMenus()
    {
        // Pairs of picture name and menu title. The title is looked up in the menu bar, so it has
        // to match the text shown there.
        const QList<QPair<QString, QString>> menus = {
            {QStringLiteral("menu-file"), QStringLiteral("File")},
            {QStringLiteral("menu-view"), QStringLiteral("View")},
            {QStringLiteral("menu-project"), QStringLiteral("Project")},
            {QStringLiteral("menu-setup"), QStringLiteral("Setup")},
            {QStringLiteral("menu-tools"), QStringLiteral("Tools")},
            {QStringLiteral("menu-help"), QStringLiteral("Help")},
        };
        for (const auto &[name, title] : menus) {
            m_run.begin(name);
            QMenuBar *bar = m_window->menuBar();
            QAction *action = test::findMenuAction(bar, {title});
            // An entry without a submenu has nothing to open. As with the other failures in this
            // loop, the failure is recorded and the next menu gets its turn.
            if (!action || !action->menu()) {
                m_run.fail(name, QStringLiteral("the menu bar has no menu \"%1\"").arg(title));
                continue;
            }
            if (!action->isEnabled()) {
                m_run.fail(name, QStringLiteral("the menu \"%1\" is disabled").arg(title));
                continue;
            }
            QMenu *menu = action->menu();
            screenshotInLoop([&] {
                // The action's geometry is in the menu bar's own coordinates, which is also what
                // mouseClick() expects for the bar, so the centre needs no mapping.
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(action).center());
            });
            if (!waitUntil([menu] { return menu->isVisible(); }, screenshotDeadlineMs)) {
                m_run.fail(name, QStringLiteral("the menu \"%1\" did not open").arg(title));
                continue;
            }
            // Lets events still pending after the menu became visible, such as its painting, be
            // handled before the picture is taken.
            QCoreApplication::processEvents();
            // A menu is a window of its own, so a grab of the main window alone would lack it. The
            // other open windows are put into the picture in the same way.
            QList<QWidget *> above = screenshotOtherWindows(m_window);
            above << menu;
            m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, above));
            screenshotInLoop([menu] { QTest::keyClick(menu, Qt::Key_Escape); });
            // The next title is clicked only after this wait, since an open menu would take that
            // click for itself and lie over the next picture.
            if (!waitUntil([menu] { return !menu->isVisible(); }, screenshotDeadlineMs))
                m_run.fail(name, QStringLiteral("the menu \"%1\" did not close on Escape").arg(title));
            // The bar keeps its title highlighted for the keyboard; a second Escape lets go of it.
            screenshotInLoop([bar] { QTest::keyClick(bar, Qt::Key_Escape); });
        }
    }

    // The palette that start-up showed is closed first, so the View menu item opens it anew.
    void shootQuickTools()
    {
        const QString name = QStringLiteral("quick-tools");
        const QString title = QStringLiteral("Quick Tools");
        m_run.begin(name);
        // Start-up may have shown no palette; then there is nothing to close, and the menu item
        // below opens the first one.
        if (QWidget *palette = test::findWindow(title)) {
            screenshotInLoop([palette] { palette->close(); });
            if (!test::waitForWindowGone(title, screenshotDeadlineMs)) {
                m_run.fail(name, QStringLiteral("the palette of start-up did not close"));
                return;
            }
            // Closing the palette unticks its View item, which then opens it again.
            const QAction *item = test::findMenuAction(m_window->menuBar(), {QStringLiteral("View"), title});
            // The menu item is a toggle: clicked while still ticked, it would turn the palette off
            // instead of opening it. The wait therefore ends only when the tick is gone. If the
            // item is not found, the wait is skipped.
            if (item && !waitUntil([item] { return !item->isChecked(); }, screenshotDeadlineMs)) {
                m_run.fail(name, QStringLiteral("closing the palette left View > Quick Tools ticked"));
                return;
            }
        }
        // The palette is not modal: the item returns, and the palette stays until it is closed.
        shootByMenu(name, {QStringLiteral("View"), title}, title, [this, name](QWidget *palette) {
            m_run.save(name, palette->grab());
            // Its own close button is the window's: the same close request.
            palette->close();
        });
    }

    // This dialog has the same title as the welcome window of start-up. The earlier one must be
    // gone by now, or a search by title could find it instead.
    void shootOpenProject()
    {
        shootByMenu(QStringLiteral("open-project"),
                    {QStringLiteral("File"), QStringLiteral("Open Project")},
                    test::welcomeTitle(),
                    [this](QWidget *dialog) {
                        // Done before the shot, so the picture shows the list with a row selected.
                        screenshotChooseFirstRow(dialog);
                        screenshotShootAndClose(
                            m_run, QStringLiteral("open-project"), dialog, [](QWidget *window) {
                                test::clickButton(window, QStringLiteral("Cancel"));
                            });
                    });
    }

    void shootManageProjects()
    {
        shootByMenu(QStringLiteral("manage-projects"),
                    {QStringLiteral("File"), QStringLiteral("Manage Projects")},
                    QStringLiteral("Manage Projects"),
                    [this](QWidget *dialog) {
                        screenshotChooseFirstRow(dialog);
                        screenshotShootAndClose(
                            m_run, QStringLiteral("manage-projects"), dialog, [](QWidget *window) {
                                test::clickButton(window, QStringLiteral("Close"));
                            });
                    });
    }

    void shootAbout()
    {
        // The menu item carries the program's name after "About ", while the window's title is
        // just "About", so the two texts are given separately.
        shootByMenu(
            QStringLiteral("about"),
            {QStringLiteral("Help"), QStringLiteral("About ") + QLatin1String(ImageMain::PROGRAM_NAME)},
            QStringLiteral("About"),
            [this](QWidget *dialog) {
                screenshotShootAndClose(m_run, QStringLiteral("about"), dialog, [](QWidget *window) {
                    test::clickButton(window, QStringLiteral("OK"));
                });
            });
    }

    // The probes are refused, so the help item asks for a connection; "Cancel" gives up.
    void shootConnectToInternet()
    {
        shootByMenu(QStringLiteral("connect-to-internet"),
                    {QStringLiteral("Help"), QStringLiteral("Online Help Documentation")},
                    QStringLiteral("Please connect to the Internet"),
                    [this](QWidget *dialog) {
                        screenshotShootAndClose(
                            m_run, QStringLiteral("connect-to-internet"), dialog, [](QWidget *window) {
                                test::clickButton(window, QStringLiteral("Cancel"));
                            });
                    });
    }
};

} // namespace

} // namespace orvella::screenshots

// Sets up a throwaway home and installation, picks one pass by the option, runs it and returns its
// status. It returns 2 for a wrong command line and 1 when the preparation fails. The order
// matters: the environment variables must be set before the library is started, because it takes
// its folders from them.
int main(int argc, char *argv[])
{
    using namespace orvella;
    // The program sends standard output and error to its log; the driver's report keeps the
    // standard error it started with.
    const int reportDescriptor = dup(STDERR_FILENO);
    // The count is tested first, so argv[2] is read only when it exists. An option counts only as
    // the second and last argument: "shots --production" sets one flag, while "shots --other" or
    // two options at once set none and end in the usage message.
    const bool withoutOwnLab = argc == 3 && qstrcmp(argv[2], "--without-own-lab") == 0;
    const bool serverPortInUse = argc == 3 && qstrcmp(argv[2], "--server-port-in-use") == 0;
    const bool production = argc == 3 && qstrcmp(argv[2], "--production") == 0;
    const bool labSix = argc == 3 && qstrcmp(argv[2], "--lab-six") == 0;
    const bool forcedUpdate = argc == 3 && qstrcmp(argv[2], "--forced-update") == 0;
    if (argc != 2 && !withoutOwnLab && !serverPortInUse && !production && !labSix && !forcedUpdate) {
        std::fprintf(stderr,
                     "usage: %s <folder for the pictures> [--without-own-lab | --server-port-in-use | "
                     "--production | --lab-six | --forced-update]\n",
                     argv[0]);
        return 2;
    }
    // Made absolute before the working folder changes below. Called from /work with "shots", the
    // pictures go to /work/shots; resolved later, the same name would lie in the temporary home
    // and be deleted with it.
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();

    // A fresh home and working folder, as a new user's first start.
    QTemporaryDir home;
    // Used as the installation folder by two passes: it stays empty for --without-own-lab and is
    // filled by prepare() for --lab-six. Both temporary folders are declared before the
    // application object, so they are removed after it has been destroyed.
    QTemporaryDir emptyInstallation;
    if (!home.isValid() || !emptyInstallation.isValid()) {
        std::fprintf(stderr, "screenshots: no temporary home folder\n");
        return 1;
    }
    // Set before the application object exists, so that whatever asks for the home folder from
    // here on gets the temporary one and the user's own settings are left alone.
    qputenv("HOME", QFile::encodeName(home.path()));
    QDir::setCurrent(home.path());

    // Qt takes this attribute into account only if it is set before the application object is
    // constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Has to exist before the installation folder is worked out, because applicationDirPath()
    // needs an application object.
    QApplication application(argc, argv);
    // The demo lab.zip lies beside the program, in the installation folder; an installation
    // without a lab of its own is an empty folder, and the copied one of lab "6" starts as one.
    qputenv(DataHome::INSTALL_DIR_VARIABLE,
            QFile::encodeName(withoutOwnLab || labSix ? emptyInstallation.path()
                                                      : QCoreApplication::applicationDirPath()));
    // As the launcher names itself: the launcher file beside it is then found.
    qputenv(DataHome::LAUNCHER_NAME_VARIABLE, QByteArrayLiteral("Photaria v5"));

    // The main pass runs with projection sales integrated, so the windows show their projection
    // rows; the flag is fixed at its first use, early in the start.
    if (argc == 2) {
        // The folder is created before its path is stored, so the setting names a folder that
        // exists. It lies in the temporary home and goes away with it.
        const QString projectionFolder = home.filePath(QStringLiteral("Projection"));
        QDir().mkpath(projectionFolder);
        ProjectionPreferences::setInstallPath(projectionFolder);
    }

    // Starts with the main pass's list; an option replaces it by the list of its own pass. The run
    // is built with the names of the chosen pass alone.
    QStringList names = screenshots::ScreenshotRun::windowNames();
    // Each pass has a log name of its own, so passes that write into the same folder do not
    // overwrite one another's logs.
    QString logName = QStringLiteral("program.log");
    if (withoutOwnLab) {
        names = screenshots::ScreenshotsWithoutLab::windowNames();
        logName = QStringLiteral("program-without-own-lab.log");
    } else if (serverPortInUse) {
        names = screenshots::ScreenshotsServerPortInUse::windowNames();
        logName = QStringLiteral("program-server-port-in-use.log");
    } else if (production) {
        names = screenshots::ScreenshotsProduction::windowNames();
        logName = QStringLiteral("program-production.log");
    } else if (labSix) {
        names = screenshots::ScreenshotsLabSix::windowNames();
        logName = QStringLiteral("program-lab-six.log");
    } else if (forcedUpdate) {
        names = screenshots::ScreenshotsForcedUpdate::windowNames();
        logName = QStringLiteral("program-forced-update.log");
    }

    // Stands for failure until a pass has returned its own status.
    int status = 1;
    {
        screenshots::ScreenshotRun run(folder, reportDescriptor, names, logName);
        orvella_setup_error_logging();
        // The log is kept beside the pictures when the run fails: the temporary home goes with it.
        run.setProgramLogFolder(DataHome::getOrvellaLabDirs() + QStringLiteral("/logs"));
        orvella_setup_look_and_feel(-1);

        // Declared outside the branches, so the server lives through the whole pass, and set up
        // before the pass starts the program. If the services cannot be set up, no pass is run.
        test::FakeWebServer server;
        if (!screenshots::setUpScreenshotServices(run, server))
            return 1;

        if (withoutOwnLab) {
            // Must succeed before the pass is made, since the pass starts the program against what
            // is prepared here. The served files lie in the temporary home.
            if (!screenshots::ScreenshotsWithoutLab::prepare(run, server, home.filePath(QStringLiteral("served"))))
                return 1;
            screenshots::ScreenshotsWithoutLab pass(run);
            status = pass.run();
        } else if (serverPortInUse) {
            screenshots::ScreenshotsServerPortInUse pass(run);
            status = pass.run();
        } else if (production) {
            screenshots::ScreenshotsProduction pass(run);
            status = pass.run();
        } else if (labSix) {
            // Gets the same folder that the installation variable already names, so the lab has to
            // be in place before the pass starts the program.
            if (!screenshots::ScreenshotsLabSix::prepare(run, emptyInstallation.path()))
                return 1;
            screenshots::ScreenshotsLabSix pass(run);
            status = pass.run();
        } else if (forcedUpdate) {
            screenshots::ScreenshotsForcedUpdate pass(run);
            status = pass.run();
        } else {
            // The driver owns the main window and is destroyed at the end of this branch, while
            // the server and the run that it uses still exist.
            screenshots::ScreenshotDriver driver(run);
            status = driver.run();
        }
        // Done inside the block, where the run still exists and the temporary home with the log
        // has not been removed.
        if (status != 0)
            run.keepProgramLog();
    }
    return status;
}
