#include "lan/ServedConnections.h"

#include "base/Console.h"
#include "base/OrderedHandoff.h"
#include "lan/FileTransfer.h"
#include "lan/LanPeers.h"
#include "lan/LanSocket.h"
#include "lan/LanWire.h"
#include "lan/ServedFiles.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstring>
#include <optional>

namespace orvella {

namespace {

const QString kServedNotUnderstood = QStringLiteral("Request not understood: ");

// A peer that sends without end while its connection closes gets this much read at a time,
// so that the others wait no longer for it.
constexpr int kServedDrainPieces = 16;

// What the bytes that arrived so far make of a request: the request, or the bytes the reader
// wants before it can go on, or, when neither, why the bytes are no request.
struct ServedRequestSoFar
{
    std::optional<LanWire::Request> request;
    qint64 needed = 0;
    QString failure;
};

ServedRequestSoFar servedRequestSoFar(const QByteArray &bytes)
{
    ServedRequestSoFar result;
    qint64 offset = 0;
    LanWire::Reader reader([&bytes, &offset, &result](char *data, qint64 maxSize) -> qint64 {
        const qint64 available = qMin<qint64>(maxSize, bytes.size() - offset);
        if (available <= 0) {
            result.needed = offset + maxSize;
            return 0;
        }
        std::memcpy(data, bytes.constData() + offset, size_t(available));
        offset += available;
        return available;
    });
    result.request = LanWire::readRequest(reader, &result.failure);
    if (result.request)
        result.needed = 0;
    return result;
}

// Whether a connection from the peer counts among those of the given one; every peer's when null.
bool servedAmong(const QString &among, const QString &peer)
{
    return among.isNull() || peer == among;
}

} // namespace

// One connection while it waits on its peer: for its request, or, once it has replied or its
// transfer has ended, for the peer to take the rest of the reply and close.
class ServedConnections::Waiting : public QObject
{
public:
    Waiting(std::unique_ptr<LanSocket> connection, const QString &from, QObject *parent)
        : QObject(parent)
        , socket(std::move(connection))
        , peer(from)
        , readable(socket->descriptor(), QSocketNotifier::Read)
        , writable(socket->descriptor(), QSocketNotifier::Write)
    {
        writable.setEnabled(false);
        deadline.setSingleShot(true);
    }

    // Before the descriptor is closed or handed on.
    void stopWatching()
    {
        readable.setEnabled(false);
        writable.setEnabled(false);
        deadline.stop();
    }

    std::unique_ptr<LanSocket> socket; // first, so that it closes after the notifiers are gone
    QString peer;
    QString path; // once the request told it
    bool closing = false;
    bool peerEnded = false;
    QByteArray bytes;  // the request so far; while closing, the reply still to send
    qint64 needed = 0; // the bytes of the request the reader wants before it can go on
    QSocketNotifier readable;
    QSocketNotifier writable;
    QTimer deadline; // of the request, then of the close
};

ServedConnections::ServedConnections(const FileServer::Settings &settings, ServedFiles &served)
    : m_settings(settings)
    , m_served(served)
{
    m_transfers.setMaxThreadCount(qMax(1, settings.limits.connections));
}

ServedConnections::~ServedConnections()
{
    m_transfers.clear();
    m_transfers.waitForDone();
    for (Waiting *waiting : m_waiting)
        waiting->stopWatching();
}

int ServedConnections::held(const QString &peer) const
{
    int count = 0;
    for (const Waiting *waiting : m_waiting)
        count += servedAmong(peer, waiting->peer) ? 1 : 0;
    for (const std::shared_ptr<FileTransfer> &transfer : m_transferring)
        count += !transfer->isDisplaced() && servedAmong(peer, transfer->request().peer) ? 1 : 0;
    return count;
}

bool ServedConnections::makeRoom(const QString &among, const QString &newcomer)
{
    const QString why = QStringLiteral("to make room for a connection from ") + newcomer;
    for (Waiting *waiting : m_waiting) {
        if (servedAmong(among, waiting->peer)) {
            log(waiting, QStringLiteral("closed ") + why);
            drop(waiting);
            return true;
        }
    }
    FileTransfer *idlest = nullptr;
    for (const std::shared_ptr<FileTransfer> &transfer : m_transferring) {
        if (!transfer->isDisplaced() && servedAmong(among, transfer->request().peer)
            && (!idlest || transfer->lastMoved() < idlest->lastMoved()))
            idlest = transfer.get();
    }
    if (!idlest)
        return false;
    Console::log(
        QStringLiteral("File server: ended the transfer that waited longest on its peer (%1, from %2) %3")
            .arg(idlest->request().path, idlest->request().peer, why));
    idlest->displace();
    return true;
}

void ServedConnections::log(const Waiting *waiting, const QString &what)
{
    if (waiting->path.isNull())
        Console::log(QStringLiteral("File server: %1 (from %2)").arg(what, waiting->peer));
    else
        Console::log(QStringLiteral("File server: %1 (%2, from %3)").arg(what, waiting->path, waiting->peer));
}

void ServedConnections::take(int descriptor)
{
    auto socket = std::make_unique<LanSocket>(descriptor);
    const QHostAddress peer = LanPeers::unmapped(socket->peerAddress());
    const bool accepted
        = m_settings.acceptsPeer ? m_settings.acceptsPeer(peer) : LanPeers::isLocalNetworkPeer(peer);
    if (!accepted) {
        Console::log(
            QStringLiteral("File server: closed a connection from %1, which is not on the local network")
                .arg(peer.toString()));
        return;
    }
    const QString from = peer.toString();
    const bool room = (held(from) < m_settings.limits.perPeer || makeRoom(from, from))
                      && (held() < m_settings.limits.connections || makeRoom(QString(), from));
    if (!room) {
        Console::log(QStringLiteral("File server: closed a connection from %1 unanswered: %2 connections are "
                                    "held, none of them can make room")
                         .arg(from)
                         .arg(held()));
        return;
    }
    Waiting *waiting = hold(std::move(socket), from);
    waiting->deadline.start(m_settings.limits.request);
}

ServedConnections::Waiting *ServedConnections::hold(std::unique_ptr<LanSocket> socket, const QString &peer)
{
    auto *waiting = new Waiting(std::move(socket), peer, this);
    m_waiting.push_back(waiting);
    connect(&waiting->readable, &QSocketNotifier::activated, waiting, [this, waiting] {
        if (waiting->closing)
            drain(waiting);
        else
            readRequest(waiting);
    });
    connect(&waiting->writable, &QSocketNotifier::activated, waiting, [this, waiting] { sendRest(waiting); });
    connect(&waiting->deadline, &QTimer::timeout, waiting, [this, waiting] {
        if (waiting->closing) {
            drop(waiting);
            return;
        }
        refuse(waiting,
               kServedNotUnderstood
                   + QStringLiteral("no whole request within %1 ms").arg(m_settings.limits.request.count()));
    });
    return waiting;
}

void ServedConnections::readRequest(Waiting *waiting)
{
    for (;;) {
        if (waiting->bytes.size() >= waiting->needed) {
            const ServedRequestSoFar soFar = servedRequestSoFar(waiting->bytes);
            if (soFar.request) {
                judge(waiting, soFar.request->kind, soFar.request->path, soFar.request->append);
                return;
            }
            if (soFar.needed == 0) {
                refuse(waiting, kServedNotUnderstood + soFar.failure);
                return;
            }
            waiting->needed = soFar.needed;
        }
        // Only the bytes of the request are read here: what follows is a write's data, which
        // its transfer reads.
        const qint64 had = waiting->bytes.size();
        waiting->bytes.resize(waiting->needed);
        const qint64 got = waiting->socket->receiveNow(waiting->bytes.data() + had, waiting->needed - had);
        waiting->bytes.resize(had + qMax<qint64>(0, got));
        if (got == LanSocket::WouldWait)
            return;
        if (got < 0) {
            log(waiting,
                QStringLiteral("the connection failed before its request: ")
                    + waiting->socket->errorString());
            drop(waiting);
            return;
        }
        if (got == 0) {
            waiting->peerEnded = true;
            refuse(waiting, kServedNotUnderstood + servedRequestSoFar(waiting->bytes).failure);
            return;
        }
    }
}

void ServedConnections::judge(Waiting *waiting, qint32 kind, const QString &path, bool append)
{
    waiting->path = path;
    // A file name cannot hold U+0000; the system would read the path only up to it.
    if (path.contains(QChar(0))) {
        refuse(waiting, QStringLiteral("Not a valid path"));
        return;
    }
    QString reason;
    const QString file = kind == LanWire::READ_REQUEST ? m_served.checkRead(path, &reason)
                                                       : m_served.checkWrite(path, &reason);
    if (file.isNull()) {
        refuse(waiting, reason);
        return;
    }
    startTransfer(waiting, kind, file, append);
}

void ServedConnections::startTransfer(Waiting *waiting, qint32 kind, const QString &file, bool append)
{
    FileTransfer::Request request{kind, append, waiting->path, file, waiting->peer};
    auto transfer = std::make_shared<FileTransfer>(m_settings.limits, release(waiting), std::move(request));
    m_transferring.push_back(transfer);
    OrderedHandoff::start(m_transfers, [this, transfer] {
        transfer->run();
        OrderedHandoff::post(this, [this, transfer] { transferEnded(*transfer); });
    });
}

void ServedConnections::transferEnded(FileTransfer &transfer)
{
    m_transferring.remove_if(
        [&transfer](const std::shared_ptr<FileTransfer> &each) { return each.get() == &transfer; });
    std::unique_ptr<LanSocket> socket = transfer.takeSocket();
    if (!socket)
        return;
    Waiting *waiting = hold(std::move(socket), transfer.request().peer);
    waiting->path = transfer.request().path;
    startClosing(waiting, QByteArray());
}

void ServedConnections::refuse(Waiting *waiting, const QString &reason)
{
    log(waiting, QStringLiteral("refused: ") + reason);
    startClosing(waiting, LanWire::refusedReply(reason));
}

void ServedConnections::startClosing(Waiting *waiting, const QByteArray &reply)
{
    waiting->closing = true;
    waiting->bytes = reply;
    waiting->readable.setEnabled(!waiting->peerEnded);
    waiting->deadline.start(m_settings.limits.closeGrace);
    sendRest(waiting);
}

void ServedConnections::sendRest(Waiting *waiting)
{
    while (!waiting->bytes.isEmpty()) {
        const qint64 sent = waiting->socket->sendNow(waiting->bytes.constData(), waiting->bytes.size());
        if (sent == LanSocket::WouldWait) {
            waiting->writable.setEnabled(true);
            return;
        }
        if (sent < 0) {
            drop(waiting);
            return;
        }
        waiting->bytes.remove(0, sent);
    }
    waiting->writable.setEnabled(false);
    // Ends the stream in order, and the connection waits for the peer to close: closing while
    // bytes of the peer lie unread would reset the connection, and the peer could lose the reply.
    waiting->socket->finishSending();
    if (waiting->peerEnded)
        drop(waiting);
}

void ServedConnections::drain(Waiting *waiting)
{
    char scratch[4096];
    for (int piece = 0; piece < kServedDrainPieces; ++piece) {
        const qint64 got = waiting->socket->receiveNow(scratch, sizeof scratch);
        if (got == LanSocket::WouldWait)
            return;
        if (got > 0)
            continue;
        if (got < 0 || waiting->bytes.isEmpty()) {
            drop(waiting);
            return;
        }
        waiting->peerEnded = true;
        waiting->readable.setEnabled(false);
        return;
    }
}

void ServedConnections::drop(Waiting *waiting)
{
    release(waiting).reset();
}

std::unique_ptr<LanSocket> ServedConnections::release(Waiting *waiting)
{
    waiting->stopWatching();
    m_waiting.remove(waiting);
    waiting->deleteLater();
    return std::move(waiting->socket);
}

} // namespace orvella
