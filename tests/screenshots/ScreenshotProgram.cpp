/*
 * Drives the program's windows by mouse, key and menu, and hands their pictures to the run. Free
 * functions do the single steps, and the class adds the main window and its menu bar. Ordinary
 * windows are waited for after the action; windows that may block their caller are caught by a
 * watch set up beforehand, which shoots and closes them from inside the blocked call. Failures go
 * to the run under the picture's name, and the functions then return so that the next shot can go
 * on.
 */
#include "ScreenshotProgram.h"

#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/FakeWebServer.h"
#include "support/MemoryCredentialStore.h"
#include "support/UiDriver.h"

#include "base/net/BrowserControl.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/ServiceAddresses.h"
#include "framework/ClearPlacementKeeper.h"
#include "shell/ImageMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace orvella::screenshots {

namespace {

// The watchdog allows a step this long plus a grace period, so a wait begun promptly gives up and
// reports its own reason first.
constexpr int screenshotProgramDeadlineMs = ScreenshotRun::WINDOW_DEADLINE_MS;

} // namespace

QList<QWidget *> screenshotOtherWindows(const QWidget *window)
{
    QList<QWidget *> others;
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        // An open menu is a top-level widget in Qt as well, so it has to be left out by type.
        if (candidate != window && candidate->isVisible() && !qobject_cast<QMenu *>(candidate))
            others << candidate;
    }
    return others;
}

void screenshotInLoop(const std::function<void()> &input)
{
    QEventLoop loop;
    // The loop is the timer's context object, and its frame stays alive during exec(), so
    // capturing by reference holds. If the input opens a modal window, input() returns when that
    // window closes, and this function returns no earlier.
    QTimer::singleShot(0, &loop, [&] {
        input();
        loop.quit();
    });
    loop.exec();
}

void screenshotChooseFirstRow(QWidget *window)
{
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        // Views that are hidden, have no model or have no rows are passed over. If none is left,
        // nothing is clicked and nothing is reported.
        if (!view->isVisible() || !view->model() || view->model()->rowCount() == 0)
            continue;
        const QPoint row = view->visualRect(view->model()->index(0, 0)).center();
        // An item view takes its mouse input on the viewport, and visualRect() is in viewport
        // coordinates, so the click goes there and not to the view itself.
        screenshotInLoop([view, row] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row); });
        return;
    }
}

bool screenshotSelectTab(QTabWidget *tabs, QWidget *panel)
{
    // indexOf() gives -1 for a panel that is not a page of this widget.
    const int tab = tabs->indexOf(panel);
    if (tab < 0)
        return false;
    screenshotInLoop([tabs, tab] {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    });
    // A click on a disabled tab changes nothing, so success is read from the current index and not
    // assumed from the click.
    return test::waitUntil([tabs, tab] { return tabs->currentIndex() == tab; }, ScreenshotRun::WINDOW_DEADLINE_MS);
}

void screenshotShootAndClose(ScreenshotRun &run,
                             const QString &name,
                             QWidget *window,
                             const std::function<void(QWidget *)> &close)
{
    // A text set just before the shot is laid out by the next turn of the event loop, and a scroll
    // bar whose range that layout grew shows after it, as a person sees them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Queued slot calls travel as MetaCall events. They are sent after the layout requests so that
    // calls queued by the layout still reach the picture; timers and user input are not run here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    run.save(name, window->grab());
    close(window);
    // Said now: a window that did not close may keep the driver from going on.
    run.collectFaults(name);
}

void screenshotShootAndEscape(ScreenshotRun &run,
                              const QString &name,
                              const QString &title,
                              const QString &action)
{
    QWidget *window = test::waitForWindow(title, ScreenshotRun::WINDOW_DEADLINE_MS);
    if (!window) {
        run.fail(name,
                 QStringLiteral("no window \"%1\" within %2 s of %3")
                     .arg(title)
                     .arg(ScreenshotRun::WINDOW_DEADLINE_MS / 1000)
                     .arg(action));
        return;
    }
    screenshotShootAndClose(run, name, window, [](QWidget *shown) {
        screenshotInLoop([shown] { QTest::keyClick(shown, Qt::Key_Escape); });
    });
    // The window is looked for by its title, since the pointer may no longer be valid once Escape
    // has closed it.
    if (!test::waitForWindowGone(title, ScreenshotRun::WINDOW_DEADLINE_MS))
        run.fail(name, QStringLiteral("the window \"%1\" did not close on Escape").arg(title));
}

void screenshotShootModalAndCancel(ScreenshotRun &run,
                                   const QString &name,
                                   const QString &title,
                                   const QString &action,
                                   const std::function<void()> &input)
{
    bool shown = false;
    // Set up before the input is sent, because the input may not return until the dialog is gone;
    // the shot and the click on Cancel then run inside the dialog's own loop. The watch is
    // declared after the flag it writes to, so it is destroyed first.
    const std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(title, [&](QWidget *dialog) {
        shown = true;
        screenshotShootAndClose(
            run, name, dialog, [](QWidget *window) { test::clickButton(window, QStringLiteral("Cancel")); });
    });
    screenshotInLoop(input);
    // After a call that blocked on the dialog the flag is already true. The wait serves a dialog
    // that shows some time after the input returned.
    if (!test::waitUntil([&shown] { return shown; }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        run.fail(name,
                 QStringLiteral("no window \"%1\" within %2 s of %3")
                     .arg(title)
                     .arg(ScreenshotRun::WINDOW_DEADLINE_MS / 1000)
                     .arg(action));
        return;
    }
    if (!test::waitForWindowGone(title, ScreenshotRun::WINDOW_DEADLINE_MS))
        run.fail(name, QStringLiteral("the window \"%1\" did not close by \"Cancel\"").arg(title));
}

bool setUpScreenshotServices(const ScreenshotRun &run, test::FakeWebServer &server)
{
    // Checked before anything is replaced, since the probe addresses below are built from the
    // running server's URL.
    if (!server.isListening()) {
        run.report(QStringLiteral("screenshots: the fake web server did not start: ") + server.errorString());
        return false;
    }
    SystemPreferences::setCredentialStore(std::make_shared<test::MemoryCredentialStore>());
    server.serveMakerServices();
    ServiceAddresses::setInternetProbeSearchAddress(server.url(QStringLiteral("/probe/search")));
    ServiceAddresses::setInternetProbeNewsAddress(server.url(QStringLiteral("/probe/news")));
    ServiceAddresses::setInternetProbeTechAddress(server.url(QStringLiteral("/probe/tech")));
    PreferencesFile::saveSystemPreferences();
    BrowserControl::setOpener([](const QString &) {});
    return true;
}

ScreenshotProgram::ScreenshotProgram(ScreenshotRun &run)
    : m_run(run)
{}

ScreenshotProgram::~ScreenshotProgram()
{
    // Without a main window or an open project there is nothing to close. This body runs before
    // the members are destroyed, so a window held by m_owned still exists while its project
    // closes.
    if (m_window && ImageMain::getProject())
        ImageMain::closeProject();
}

void ScreenshotProgram::shootMainWindow(const QString &name)
{
    // Starting the step also charges faults still waiting to the step before and gives the
    // watchdog a new deadline.
    m_run.begin(name);
    if (!test::waitUntil([this] { return m_window->isVisible(); }, screenshotProgramDeadlineMs)) {
        m_run.fail(name, QStringLiteral("the main window did not show"));
        return;
    }
    QCoreApplication::processEvents();
    // A palette is placed a turn after the layout it keeps clear of: the tab just shown lays out
    // its picture in the turn above.
    const QWidgetList above = screenshotOtherWindows(m_window);
    // With no windows above, all_of() is true for the empty list and the wait ends at once. A wait
    // that runs out does not fail the shot: the picture is taken with the palettes where they are.
    test::waitUntil([&above] { return std::all_of(above.begin(), above.end(), ClearPlacementKeeper::isPlaced); },
                    screenshotProgramDeadlineMs);
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, above));
}

bool ScreenshotProgram::typeProjectName(const QString &name, QWidget *newProject, const QString &projectName)
{
    // The cast gives null both when no widget has this tooltip and when the one found is not a
    // line edit, so one check covers both.
    auto *field = qobject_cast<QLineEdit *>(
        test::findByToolTip(newProject, QStringLiteral("Name the project will be called")));
    if (!field) {
        m_run.fail(name, QStringLiteral("New Project has no name field to type into"));
        test::clickButton(newProject, QStringLiteral("Cancel"));
        return false;
    }
    test::typeInto(field, projectName);
    return true;
}

void ScreenshotProgram::shootByMenu(const QString &name,
                                    const QStringList &item,
                                    const QString &title,
                                    const std::function<void(QWidget *)> &shootAndClose)
{
    m_run.begin(name);
    if (!menuItemUsable(name, item))
        return;
    bool shown = false;
    // The watch must exist before the menu item is chosen: a modal window would hold
    // chooseMenuItem() until it closes, and the picture has to be taken during that time.
    const std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(title, [&](QWidget *window) {
        shown = true;
        shootAndClose(window);
    });
    screenshotInLoop([&] { test::chooseMenuItem(m_window, item); });
    if (!test::waitUntil([&] { return shown; }, screenshotProgramDeadlineMs)) {
        m_run.fail(name,
                   QStringLiteral("no window \"%1\" within %2 s of %3")
                       .arg(title)
                       .arg(screenshotProgramDeadlineMs / 1000)
                       .arg(item.join(QStringLiteral(" > "))));
        return;
    }
    // The callback is expected to have closed the window. One that stays open is charged to this
    // picture here, before the next shot begins.
    if (!test::waitForWindowGone(title, screenshotProgramDeadlineMs))
        m_run.fail(name, QStringLiteral("the window \"%1\" did not close by its own button").arg(title));
}

bool ScreenshotProgram::menuItemUsable(const QString &name, const QStringList &item)
{
    const QAction *action = test::findMenuAction(m_window->menuBar(), item);
    if (!action) {
        m_run.fail(name, QStringLiteral("the menu has no item ") + item.join(QStringLiteral(" > ")));
        return false;
    }
    // Choosing a disabled item would open nothing and use up the whole deadline; asking first
    // gives the exact reason at once.
    if (!action->isEnabled()) {
        m_run.fail(name,
                   QStringLiteral("the menu item %1 is disabled").arg(item.join(QStringLiteral(" > "))));
        return false;
    }
    return true;
}

} // namespace orvella::screenshots
