#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTabWidget;
class QWidget;

namespace orvella {
class ImageMain;
namespace test {
class FakeWebServer;
}
} // namespace orvella

namespace orvella::screenshots {

class ScreenshotRun;

// The visible top-level windows other than the one given: what lies above it on the screen.
QList<QWidget *> screenshotOtherWindows(const QWidget *window);

// Sends the driver's input from inside a turn of the event loop, as the person's input arrives:
// what the program schedules for deletion while handling it is deleted once the turn is over,
// as in the running program. Input sent from outside any loop would leave such objects alive.
void screenshotInLoop(const std::function<void()> &input);

// Clicks the first row of the window's first list or table, as a person choosing an entry does,
// so the picture shows how a chosen row looks.
void screenshotChooseFirstRow(QWidget *window);

// Clicks the tab that holds the panel; false when the tab widget has no such tab or it did not
// become the current one in time.
bool screenshotSelectTab(QTabWidget *tabs, QWidget *panel);

// Shoots the window alone, then closes it by the closing action. The action of a watch: the
// window may block the call that opened it until it closes.
void screenshotShootAndClose(ScreenshotRun &run,
                             const QString &name,
                             QWidget *window,
                             const std::function<void(QWidget *)> &close);

// Waits for the window of this title that the person's action (named in a failure) opened,
// shoots it and closes it by Escape; fails by name when it does not show or does not go.
void screenshotShootAndEscape(ScreenshotRun &run,
                              const QString &name,
                              const QString &title,
                              const QString &action);

// Sends the person's action, which opens a modal window of this title that blocks it; the window is
// shot and cancelled by its "Cancel" button. Fails by name, naming the action, when the window does
// not show or does not go.
void screenshotShootModalAndCancel(ScreenshotRun &run,
                                   const QString &name,
                                   const QString &title,
                                   const QString &action,
                                   const std::function<void()> &input);

// The maker's services and the Internet probes go to the loopback fake, which refuses the probes
// until a pass serves them; passwords stay in memory, and no web browser is started. False,
// reported, when the fake did not start.
bool setUpScreenshotServices(const ScreenshotRun &run, test::FakeWebServer &server);

// A pass of the driver over the program started as its launcher does: the main window and the
// hands that open a window by its menu item and wait for it to show and to go. The program ends
// without a project open, so nothing of it is left running.
//
// Made and used on the GUI thread.
class ScreenshotProgram
{
public:
    explicit ScreenshotProgram(ScreenshotRun &run);
    virtual ~ScreenshotProgram();
    ScreenshotProgram(const ScreenshotProgram &) = delete;
    ScreenshotProgram &operator=(const ScreenshotProgram &) = delete;

    // Opens the window by the menu item; the action shoots and closes it. Fails by name when the
    // item is missing or off, or the window does not show or does not go.
    void shootByMenu(const QString &name,
                     const QStringList &item,
                     const QString &title,
                     const std::function<void(QWidget *)> &shootAndClose);

    // False, charged to the window, when the menu bar has no such item or it is off.
    bool menuItemUsable(const QString &name, const QStringList &item);

protected:
    void shootMainWindow(const QString &name);
    // Types the project's name into the open New Project dialog; without a name field the window
    // fails and the dialog is cancelled.
    bool typeProjectName(const QString &name, QWidget *newProject, const QString &projectName);

    ScreenshotRun &m_run;
    std::unique_ptr<ImageMain> m_owned;
    ImageMain *m_window = nullptr; // not owned
};

} // namespace orvella::screenshots
