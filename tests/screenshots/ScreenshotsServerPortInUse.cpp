/*
 * Provokes the start-up message about an occupied port and shoots it. A local socket takes a port,
 * the file server's default settings are pointed at the same port, and the server is switched on
 * in the saved preferences. Only then is the main window started, with a window watch already
 * waiting for the message. The window is then handed to the base class, and the run's final status
 * is returned.
 */
#include "ScreenshotsServerPortInUse.h"

#include "ScreenshotRun.h"

#include "support/MainWindowStart.h"
#include "support/UiDriver.h"

#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "lan/FileServer.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainState.h"

#include <QTcpServer>

namespace orvella::screenshots {

namespace {

const QString portInUseName = QStringLiteral("server-port-in-use");
const QString portInUseTitle = QStringLiteral("Required Port In Use");

} // namespace

QStringList ScreenshotsServerPortInUse::windowNames()
{
    return {portInUseName};
}

int ScreenshotsServerPortInUse::run()
{
    // Stands for another program that holds the port before this one starts; the server binds
    // loopback only.
    QTcpServer holder;
    // Port 0 lets the system pick a free port, so the pass does not depend on a particular one;
    // serverPort() then tells which it was. The holder is a local of this method and keeps the
    // port until the method returns.
    if (!holder.listen(QHostAddress::LocalHost, 0)) {
        m_run.fail(portInUseName, QStringLiteral("no loopback port to hold: ") + holder.errorString());
        return m_run.finish();
    }
    FileServer::Settings settings = FileServer::defaultSettings();
    settings.address = QHostAddress::LocalHost;
    settings.port = holder.serverPort();
    FileServer::setDefaultSettings(settings);
    // As the Preferences dialog leaves it once the box was ticked.
    StudioPreferences::setServerEnabled(true);
    // Saved before the main window is started, so start-up finds the server switched on.
    PreferencesFile::saveSystemPreferences();

    m_run.begin(portInUseName);
    // Declared before the watch, whose callback writes to it by reference, so it outlives the
    // watch.
    bool shown = false;
    // Set up ahead of the start because the message appears while startMainWindow() is still
    // running; the callback must close it from there.
    const std::unique_ptr<test::WindowWatch> watch
        = test::whenWindowShows(portInUseTitle, [&](QWidget *message) {
              shown = true;
              screenshotShootAndClose(m_run, portInUseName, message, [](QWidget *window) {
                  test::clickButton(window, QStringLiteral("OK"));
              });
          });
    // The welcome that follows the message is closed by its "Cancel".
    std::unique_ptr<ImageMain> window = test::startMainWindow();
    m_run.collectFaults(portInUseName);
    if (!shown)
        m_run.fail(portInUseName,
                   QStringLiteral("no window \"%1\" showed during start-up").arg(portInUseTitle));
    // Here -1 counts as a start-up that set no exit status; any other value fails the picture.
    if (ImageMainState::startUpExitStatus() != -1)
        m_run.fail(portInUseName,
                   QStringLiteral("start-up ended with status %1").arg(ImageMainState::startUpExitStatus()));
    // The base class owns the window through m_owned, while m_window is a plain pointer to the
    // same object.
    m_owned = std::move(window);
    m_window = m_owned.get();
    if (!test::waitForWindowGone(test::welcomeTitle(), ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(portInUseName, QStringLiteral("the welcome still open after its \"Cancel\""));
    m_run.begin(QString());
    return m_run.finish();
}

} // namespace orvella::screenshots
