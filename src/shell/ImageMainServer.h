#pragma once

#include "lan/FileServer.h"

#include <QPointer>

#include <optional>

class QWidget;

namespace orvella {

// The main window's local-network file server: started at start-up when enable-server is on, a
// failure to start kept and told once the window is up, started or stopped again when the setting
// changed in the Preferences dialog, and stopped when the window goes. The window is the parent of
// the messages. GUI thread.
class ImageMainServer
{
public:
    explicit ImageMainServer(QWidget &window);

    // Starts the server when the settings allow it; a failure is kept for reportStartFailure.
    void start();
    // Tells the person once why the server of start-up could not be started, if it could not.
    void reportStartFailure();
    // Given the setting enable-server as it was before the Preferences dialog: switched on, a
    // server is started, and a failure to start is queued to the person with the texts of
    // start-up; switched off, the running server is stopped and forgotten.
    void followSetting(bool wasEnabled);
    void stop();

private:
    QWidget &m_window;
    // The running server, or none; it deletes itself once stopped.
    QPointer<FileServer> m_fileServer;
    // Why the server of start-up could not be started; none when it was not asked for or started.
    std::optional<FileServer::StartError> m_serverError;
};

} // namespace orvella
