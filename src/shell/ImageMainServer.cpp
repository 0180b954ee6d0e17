// The main window's local-network file server: started at start-up when the settings allow it, its
// failure told once the window is up, and started or stopped again after the Preferences dialog.

#include "shell/ImageMainServer.h"

#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/StudioPreferences.h"

#include <QWidget>

namespace orvella {

namespace {

struct ImageMainServerMessage
{
    QString title;
    QString text;
};

// What the person is told when the server could not start: the port taken (most likely by another
// instance of the program), or any other failure.
ImageMainServerMessage imageMainServerMessage(const FileServer::StartError &error)
{
    if (error.portInUse)
        return {QStringLiteral("Required Port In Use"),
                QStringLiteral("<html>The Orvella server could not be started with this <p>instance of the "
                               "program because there is already an <p>open instance of Orvella running a "
                               "server or port 16752 <p>is not available for some other reason. <p><p>If "
                               "there is another instance of Orvella open that is <p>running the server and "
                               "it is closed, you will be unable <p>to submit lab orders or edit "
                               "high-resolution images from <p>another computer, even if this instance is "
                               "still open. <p>")};
    return {QStringLiteral("Server Error"),
            QStringLiteral("<html>There was an error starting the Orvella server. Until <p>this is resolved, "
                           "you will not be able to submit lab <p>orders and edit the high-resolution images "
                           "from another <p>computer. In order to correct this, you must restart <p>the "
                           "program. <p>")};
}

void imageMainLogServerError(const FileServer::StartError &error)
{
    Console::errorLog(QStringLiteral("The file server could not be started: ") + error.text);
}

// A new server on the test kit's settings (all addresses, port 16752 in the program), started; null
// with the error filled in when it could not be made.
FileServer *imageMainStartServer(FileServer::StartError &error)
{
    FileServer *server = FileServer::create(FileServer::defaultSettings(), &error);
    if (server)
        server->start();
    return server;
}

} // namespace

ImageMainServer::ImageMainServer(QWidget &window)
    : m_window(window)
{}

void ImageMainServer::start()
{
    if (!StudioPreferences::isServerEnabled())
        return;
    FileServer::StartError error;
    m_fileServer = imageMainStartServer(error);
    if (!m_fileServer)
        m_serverError = error;
}

void ImageMainServer::reportStartFailure()
{
    if (!m_serverError)
        return;
    imageMainLogServerError(*m_serverError);
    const ImageMainServerMessage message = imageMainServerMessage(*m_serverError);
    if (!UiUtils::showMessageAndWait(
            &m_window, message.text, message.title, UserDialogs::WARNING_MESSAGE, true))
        UiUtils::showMessageLater(&m_window, message.text, message.title, UserDialogs::WARNING_MESSAGE);
}

void ImageMainServer::stop()
{
    if (m_fileServer)
        m_fileServer->stopServer();
    m_fileServer = nullptr;
}

void ImageMainServer::followSetting(bool wasEnabled)
{
    const bool enabled = StudioPreferences::isServerEnabled();
    if (enabled && !wasEnabled) {
        FileServer::StartError error;
        m_fileServer = imageMainStartServer(error);
        if (!m_fileServer) {
            imageMainLogServerError(error);
            const ImageMainServerMessage message = imageMainServerMessage(error);
            UiUtils::showMessageLater(&m_window, message.text, message.title, UserDialogs::WARNING_MESSAGE);
        }
    } else if (!enabled && wasEnabled) {
        stop();
    }
}

} // namespace orvella
