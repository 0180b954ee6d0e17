#include "lan/FileServer.h"

#include "base/Console.h"
#include "base/settings/LocalHost.h"
#include "lan/FileDispatcher.h"
#include "lan/LanPeers.h"
#include "lan/LanSocket.h"
#include "lan/LanWire.h"
#include "lan/ServedFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QSaveFile>
#include <QTcpServer>
#include <QTemporaryFile>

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

// Files move through the connection in pieces of this size.
constexpr qint64 FileServerBufferSize = 64 * 1024;

// Serves one accepted connection on the server thread, from the peer check to the close.
class FileServerConnection
{
public:
    FileServerConnection(const FileServer::Settings &settings, ServedFiles &served, int descriptor)
        : m_settings(settings), m_served(served), m_socket(descriptor)
    {}

    void serve()
    {
        const QHostAddress peer = LanPeers::unmapped(m_socket.peerAddress());
        const bool accepted = m_settings.acceptsPeer ? m_settings.acceptsPeer(peer)
                                                     : LanPeers::isLocalNetworkPeer(peer);
        if (!accepted) {
            Console::log(QStringLiteral("File server: closed a connection from %1, which is not on the local network")
                             .arg(peer.toString()));
            return;
        }
        m_peer = peer.toString();

        const QDeadlineTimer requestDeadline(m_settings.requestTimeout);
        LanWire::Reader reader([this, &requestDeadline](char *data, qint64 maxSize) {
            return qMax<qint64>(0, m_socket.receive(data, maxSize, requestDeadline));
        });
        QString reason;
        const std::optional<LanWire::Request> request = LanWire::readRequest(reader, &reason);
        if (!request) {
            if (!m_socket.errorString().isEmpty())
                reason += QStringLiteral(" (") + m_socket.errorString() + QLatin1Char(')');
            refuse(QStringLiteral("Request not understood: ") + reason);
            return;
        }
        m_path = request->path;
        // A file name cannot hold U+0000; the system would read the path only up to it.
        if (m_path.contains(QChar(0))) {
            refuse(QStringLiteral("Not a valid path"));
            return;
        }
        if (request->kind == LanWire::READ_REQUEST)
            serveRead();
        else
            serveWrite(request->append);
    }

private:
    void log(const QString &what) const
    {
        Console::log(QStringLiteral("File server: %1 (%2, from %3)").arg(what, m_path, m_peer));
    }

    void refuse(const QString &reason)
    {
        log(QStringLiteral("refused: ") + reason);
        if (m_socket.sendAll(LanWire::refusedReply(reason), m_settings.silenceTimeout))
            endInOrder();
    }

    // Ends the stream in order and waits, for a bounded time, until the client has read it and
    // closed its side: closing with unread bytes of the client would reset the connection, and
    // the client could lose the reply.
    void endInOrder()
    {
        m_socket.finishSending();
        const QDeadlineTimer deadline(m_settings.requestTimeout);
        char scratch[4096];
        while (m_socket.receive(scratch, sizeof scratch, deadline) > 0) {
        }
    }

    // Tells the client that the transfer failed: a reset, never an orderly end.
    void fail(const QString &what)
    {
        log(what);
        m_socket.abort();
    }

    void serveRead()
    {
        QString reason;
        const QString file = m_served.checkRead(m_path, &reason);
        if (file.isNull()) {
            refuse(reason);
            return;
        }
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly)) {
            refuse(QStringLiteral("The file cannot be read"));
            return;
        }
        if (!m_socket.sendAll(LanWire::acceptedReply(), m_settings.silenceTimeout)) {
            fail(QStringLiteral("read failed: ") + m_socket.errorString());
            return;
        }
        QByteArray buffer(FileServerBufferSize, '\0');
        for (;;) {
            const qint64 got = input.read(buffer.data(), buffer.size());
            if (got < 0) {
                fail(QStringLiteral("read failed: ") + input.errorString());
                return;
            }
            if (got == 0)
                break;
            if (!m_socket.sendAll(buffer.constData(), got, m_settings.silenceTimeout)) {
                fail(QStringLiteral("read failed: ") + m_socket.errorString());
                return;
            }
        }
        log(QStringLiteral("sent %1 bytes").arg(input.pos()));
        endInOrder();
    }

    void serveWrite(bool append)
    {
        QString reason;
        const QString file = m_served.checkWrite(m_path, &reason);
        if (file.isNull()) {
            refuse(reason);
            return;
        }
        // Nothing reaches the file before the client's orderly end: a replacement is written
        // beside it and renamed over it, an extension collected and then appended.
        QSaveFile replacement(file);
        QTemporaryFile collected(QFileInfo(file).absolutePath() + QStringLiteral("/.orvella-append-XXXXXX"));
        QFile target(file);
        const bool opened = append ? collected.open() && target.open(QIODevice::WriteOnly | QIODevice::Append)
                                   : replacement.open(QIODevice::WriteOnly);
        if (!opened) {
            refuse(QStringLiteral("The file cannot be written"));
            return;
        }
        QIODevice &sink = append ? static_cast<QIODevice &>(collected) : replacement;
        if (!m_socket.sendAll(LanWire::acceptedReply(), m_settings.silenceTimeout)) {
            fail(QStringLiteral("write failed: ") + m_socket.errorString());
            return;
        }
        QByteArray buffer(FileServerBufferSize, '\0');
        for (;;) {
            const qint64 got = m_socket.receive(buffer.data(), buffer.size(), QDeadlineTimer(m_settings.silenceTimeout));
            if (got < 0) {
                fail(QStringLiteral("write broken off, the file is unchanged: ") + m_socket.errorString());
                return;
            }
            if (got == 0)
                break;
            if (sink.write(buffer.constData(), got) != got) {
                fail(QStringLiteral("write failed, the file is unchanged: ") + sink.errorString());
                return;
            }
        }
        const qint64 received = sink.pos();
        const bool stored = append ? appendCollected(collected, target) : replacement.commit();
        if (!stored) {
            fail(QStringLiteral("write failed, the file is unchanged: ")
                 + (append ? target.errorString() : replacement.errorString()));
            return;
        }
        log(QStringLiteral("stored %1 bytes").arg(received));
        endInOrder();
    }

    // Appends what was collected; a failure midway cuts the file back to its earlier length.
    static bool appendCollected(QTemporaryFile &collected, QFile &target)
    {
        const qint64 earlierSize = target.size();
        if (!collected.seek(0))
            return false;
        QByteArray buffer(FileServerBufferSize, '\0');
        for (;;) {
            const qint64 got = collected.read(buffer.data(), buffer.size());
            if (got == 0)
                return target.flush();
            if (got < 0 || target.write(buffer.constData(), got) != got) {
                target.resize(earlierSize);
                return false;
            }
        }
    }

    const FileServer::Settings &m_settings;
    ServedFiles &m_served;
    LanSocket m_socket;
    QString m_peer;
    QString m_path;
};

} // namespace

// Hands each accepted descriptor to the server thread's serving, one after another.
class FileServer::Listener : public QTcpServer
{
public:
    std::function<void(int descriptor)> serve;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (serve)
            serve(int(descriptor));
        else
            ::close(int(descriptor));
    }
};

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
    auto *listener = new Listener;
    if (!listener->listen(settings.address, settings.port)) {
        if (error) {
            error->portInUse = listener->serverError() == QAbstractSocket::AddressInUseError;
            error->text = listener->errorString();
        }
        Console::log(QStringLiteral("File server: port %1 could not be bound: %2")
                         .arg(settings.port)
                         .arg(listener->errorString()));
        delete listener;
        return nullptr;
    }
    Settings served = settings;
    if (served.dataHome.isEmpty())
        served.dataHome = LocalHost(QString()).getHostFolder();
    return new FileServer(served, listener);
}

FileServer::FileServer(const Settings &settings, Listener *listener)
    : m_settings(settings), m_listener(listener), m_boundPort(listener->serverPort())
{
    m_listener->moveToThread(this);
    connect(this, &QThread::finished, this, [this] {
        if (m_stopRequested)
            deleteLater();
    });
}

FileServer::~FileServer()
{
    delete m_listener;
}

void FileServer::stopServer()
{
    m_running = false;
    m_stopRequested = true;
    // The thread's event loop ends after the connection it serves; the thread then closes the
    // listening socket, and the finished thread deletes this object.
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

    ServedFiles served(m_settings.dataHome);
    m_listener->serve = [this, &served](int descriptor) {
        if (!m_running) {
            ::close(descriptor);
            return;
        }
        FileServerConnection(m_settings, served, descriptor).serve();
    };
    connect(m_listener, &QTcpServer::acceptError, m_listener, [this](QAbstractSocket::SocketError) {
        Console::log(QStringLiteral("File server: the listening socket failed: ") + m_listener->errorString());
        m_running = false;
        quit();
    });
    if (m_running)
        exec();
    delete m_listener;
    m_listener = nullptr;
}

} // namespace orvella
