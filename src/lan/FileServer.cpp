/*
 * Binds a TCP port on the calling thread, then serves it from a thread of its own. create hands
 * the bound descriptor to a new FileServer; run reads the records, starts to listen and puts the
 * descriptor under a QTcpServer, whose accepted connections go to ServedConnections. The atomic
 * m_running links the two threads: stopServer or a failed socket clears it, and run and the accept
 * handler look at it before they go on. The default settings are shared by the whole process
 * behind a mutex.
 */
#include "lan/FileServer.h"

#include "base/Console.h"
#include "base/settings/LocalHost.h"
#include "lan/FileDispatcher.h"
#include "lan/LanSocket.h"
#include "lan/ServedConnections.h"
#include "lan/ServedFiles.h"

#include <QHostInfo>
#include <QTcpServer>

#include <mutex>

#include <unistd.h>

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

// Hands each accepted descriptor on, on the server thread.
class FileServerListener : public QTcpServer
{
public:
    std::function<void(int descriptor)> take;

protected:
    void incomingConnection(qintptr descriptor) override { take(int(descriptor)); }
};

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

FileServer *FileServer::create(const Settings &settings, StartError *error)
{
    const LanSocket::Bound bound = LanSocket::bindListening(settings.address, settings.port);
    if (bound.descriptor < 0) {
        if (error) {
            error->portInUse = bound.portInUse;
            error->text = bound.error;
        }
        Console::log(QStringLiteral("File server: port %1 could not be bound: %2").arg(settings.port).arg(bound.error));
        return nullptr;
    }
    Settings served = settings;
    if (served.dataHome.isEmpty())
        served.dataHome = LocalHost(QString()).getHostFolder();
    // From here the new object owns the descriptor and closes it in its destructor, unless run has
    // handed it to the listener. The bound port differs from the one in the settings when that is
    // 0.
    return new FileServer(served, bound.descriptor, bound.port);
}

FileServer::FileServer(const Settings &settings, int descriptor, quint16 boundPort)
    : m_settings(settings), m_descriptor(descriptor), m_boundPort(boundPort)
{
    // With this object as context the lambda runs on the thread the object lives on, where
    // stopServer writes m_stopRequested. A run that fails by itself leaves that flag false, so the
    // object stays valid for its holder until stopServer finds no running thread and deletes it.
    connect(this, &QThread::finished, this, [this] {
        if (m_stopRequested)
            deleteLater();
    });
}

FileServer::~FileServer()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void FileServer::stopServer()
{
    // Cleared before quit, so that a run still reading the records returns without listening.
    m_running = false;
    m_stopRequested = true;
    // The thread's event loop ends; the thread then closes the listening socket and the
    // connections, and once its transfers have ended, the finished thread deletes this object.
    if (QThread::isRunning())
        quit();
    else
        deleteLater();
}

void FileServer::run()
{
    const QString ownName = QHostInfo::localHostName();
    const QList<QHostAddress> ownAddresses = FileDispatcher::lookUpHost(ownName);
    if (ownAddresses.isEmpty())
        Console::log(QStringLiteral("File server: the address of this computer (%1) could not be looked up").arg(ownName));
    else
        Console::log(QStringLiteral("File server: serving %1 on port %2")
                         .arg(ownAddresses.first().toString())
                         .arg(m_boundPort));

    // Every record is read before the first peer is let in, so that none waits for it.
    ServedFiles served(m_settings.dataHome);
    served.refresh();
    if (!m_running)
        return;
    QString error;
    if (!LanSocket::startListening(m_descriptor, &error)) {
        Console::log(QStringLiteral("File server: port %1 could not be listened on: %2").arg(m_boundPort).arg(error));
        m_running = false;
        return;
    }

    // Locals are destroyed in reverse order: the listener goes first, so its take never reaches
    // connections that are gone, and served outlives both.
    ServedConnections connections(m_settings, served);
    FileServerListener listener;
    listener.take = [this, &connections](int descriptor) {
        if (m_running)
            connections.take(descriptor);
        else
            ::close(descriptor);
    };
    connect(&listener, &QTcpServer::acceptError, &listener, [this, &listener](QAbstractSocket::SocketError) {
        Console::log(QStringLiteral("File server: the listening socket failed: ") + listener.errorString());
        m_running = false;
        quit();
    });
    if (!listener.setSocketDescriptor(m_descriptor)) {
        Console::log(QStringLiteral("File server: the listening socket failed: ") + listener.errorString());
        m_running = false;
        return;
    }
    m_descriptor = -1; // the listener's now
    Q_EMIT serving();
    // A stop made since the last look, for example in a slot that serving calls directly, ends run
    // here without entering the event loop.
    if (m_running)
        exec();
}

} // namespace orvella
