#include "lan/FileServer.h"

#include <QTcpServer>

#include <mutex>

namespace orvella {

namespace {

struct FileServerDefaults
{
    std::mutex mutex;
    FileServer::Settings settings;
};

FileServerDefaults &fileServerDefaults()
{
    static FileServerDefaults instance;
    return instance;
}

} // namespace

FileServer::Settings FileServer::defaultSettings()
{
    std::lock_guard lock(fileServerDefaults().mutex);
    return fileServerDefaults().settings;
}

void FileServer::setDefaultSettings(const Settings &settings)
{
    std::lock_guard lock(fileServerDefaults().mutex);
    fileServerDefaults().settings = settings;
}

// Stand-in until the serving half lands: binds, accepts nothing.
FileServer *FileServer::create(const Settings &settings, StartError *error)
{
    auto *listener = new QTcpServer;
    if (!listener->listen(settings.address, settings.port)) {
        if (error) {
            error->portInUse = listener->serverError() == QAbstractSocket::AddressInUseError;
            error->text = listener->errorString();
        }
        delete listener;
        return nullptr;
    }
    return new FileServer(settings, listener);
}

FileServer::FileServer(const Settings &settings, QTcpServer *listener)
    : m_settings(settings), m_listener(listener), m_boundPort(listener->serverPort())
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

FileServer::~FileServer()
{
    delete m_listener;
}

void FileServer::stopServer()
{
    m_running = false;
    if (QThread::isRunning())
        quit();
    else
        deleteLater();
}

void FileServer::run()
{
    exec();
}

} // namespace orvella
