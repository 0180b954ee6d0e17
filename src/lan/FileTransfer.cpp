/*
 * Carries out one accepted request on a pool thread: streams a file to the peer, or collects the
 * peer's bytes and stores them at its orderly end. run picks serveRead or serveWrite; both move
 * data through send and receive, which call keepsUp before each attempt, to update the floor and
 * notice a displacement, and wait no longer than nextLook allows. How the stream ends is the
 * verdict: finishSending closes it in order after success or a refusal, while fail resets it, so
 * that a truncated file cannot pass for a whole one. Afterwards takeSocket gives the connection
 * back.
 */
#include "lan/FileTransfer.h"

#include "base/Console.h"
#include "lan/LanSocket.h"
#include "lan/LanWire.h"
#include "base/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace orvella {

namespace {

// Files move through the connection in pieces of this size.
constexpr qint64 FileTransferBufferSize = 64 * 1024;

// How often a transfer that waits on its peer looks at what the peer took and whether it must
// end: the bound on how late the floor or a displacement is noticed.
constexpr std::chrono::milliseconds FileTransferLook{200};

std::chrono::steady_clock::rep fileTransferNow()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

// Appends what was collected; a failure midway cuts the file back to its earlier length.
bool fileTransferAppend(QTemporaryFile &collected, QFile &target)
{
    const qint64 earlierSize = target.size();
    // Collecting left the position at the end; without the seek the first read would return 0 and
    // the append would report success with nothing added.
    if (!collected.seek(0))
        return false;
    QByteArray buffer(FileTransferBufferSize, '\0');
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

} // namespace

FileTransfer::FileTransfer(const FileServer::Limits &limits,
                           std::unique_ptr<LanSocket> socket,
                           Request request)
    : m_limits(limits)
    , m_socket(std::move(socket))
    , m_request(std::move(request))
    , m_floor(limits.floorBytes, limits.floorWindow)
    , m_lastMoved(fileTransferNow())
{}

FileTransfer::~FileTransfer() = default;

void FileTransfer::run()
{
    // The window and the idle time start afresh here, so that time spent between construction and
    // run is not held against the peer.
    m_floor = TransferFloor(m_limits.floorBytes, m_limits.floorWindow);
    m_lastMoved = fileTransferNow();
    if (m_request.kind == LanWire::READ_REQUEST)
        serveRead();
    else
        serveWrite();
}

std::unique_ptr<LanSocket> FileTransfer::takeSocket()
{
    return std::move(m_socket);
}

void FileTransfer::log(const QString &what) const
{
    Console::log(QStringLiteral("File server: %1 (%2, from %3)").arg(what, m_request.path, m_request.peer));
}

void FileTransfer::refuse(const QString &reason)
{
    log(QStringLiteral("refused: ") + reason);
    const QByteArray reply = LanWire::refusedReply(reason);
    if (send(reply.constData(), reply.size()))
        m_socket->finishSending();
    else
        m_socket.reset();
}

void FileTransfer::fail(const QString &what)
{
    log(what);
    m_socket->abort();
    m_socket.reset();
}

QString FileTransfer::connectionFailure() const
{
    // Displacement and a missed floor come first: both are decided here, not by the socket, whose
    // error text says nothing about them.
    if (m_displaced.load())
        return QStringLiteral("ended to make room for another connection");
    if (m_floor.isMissed())
        return QStringLiteral("the peer took less than %1 bytes in %2 ms")
            .arg(m_limits.floorBytes)
            .arg(m_limits.floorWindow.count());
    return m_socket->errorString();
}

void FileTransfer::moved(qint64 bytes)
{
    m_floor.moved(bytes);
    m_lastMoved = fileTransferNow();
}

QDeadlineTimer FileTransfer::nextLook() const
{
    // The earlier of the two ends the wait: with the floor's deadline 50 ms away it lasts 50 ms at
    // most, with 5 s left it lasts 200 ms, so a displacement is still noticed soon.
    const QDeadlineTimer look(FileTransferLook);
    const QDeadlineTimer floorEnd = m_floor.deadline();
    return floorEnd < look ? floorEnd : look;
}

bool FileTransfer::keepsUp()
{
    // Bytes the kernel accepted but the peer has not acknowledged do not count. With 131072 sent
    // and 65536 unacknowledged, 65536 are taken; if the last look saw 16384, the floor is credited
    // with 49152. Keeping the total in m_taken prevents counting a byte twice. During a write this
    // covers only the accepted reply; receive credits the arriving bytes itself.
    const qint64 taken = m_sent - m_socket->unacknowledgedBytes();
    if (taken > m_taken) {
        moved(taken - m_taken);
        m_taken = taken;
    }
    return !m_floor.isMissed() && !m_displaced.load();
}

bool FileTransfer::send(const char *data, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        if (!keepsUp())
            return false;
        const qint64 sent = m_socket->sendNow(data + done, size - done);
        if (sent == LanSocket::WouldWait) {
            // The result of the wait does not matter: the loop checks the peer again and retries,
            // whether the socket became writable or the time ran out.
            m_socket->waitWritable(nextLook());
            continue;
        }
        if (sent < 0)
            return false;
        done += sent;
        m_sent += sent;
    }
    return true;
}

qint64 FileTransfer::receive(char *data, qint64 maxSize)
{
    for (;;) {
        if (!keepsUp())
            return -1;
        const qint64 got = m_socket->receiveNow(data, maxSize);
        if (got == LanSocket::WouldWait) {
            m_socket->waitReadable(nextLook());
            continue;
        }
        if (got > 0)
            moved(got);
        return got;
    }
}

void FileTransfer::serveRead()
{
    QFile input(m_request.file);
    if (!input.open(QIODevice::ReadOnly)) {
        refuse(QStringLiteral("The file cannot be read"));
        return;
    }
    // Accepted only once the file is open, since a refusal must come in place of this reply. After
    // it, a failure can be told only by a reset.
    const QByteArray accepted = LanWire::acceptedReply();
    if (!send(accepted.constData(), accepted.size())) {
        fail(QStringLiteral("read failed: ") + connectionFailure());
        return;
    }
    QByteArray buffer(FileTransferBufferSize, '\0');
    for (;;) {
        const qint64 got = input.read(buffer.data(), buffer.size());
        if (got < 0) {
            fail(QStringLiteral("read failed: ") + input.errorString());
            return;
        }
        if (got == 0)
            break;
        if (!send(buffer.constData(), got)) {
            fail(QStringLiteral("read failed: ") + connectionFailure());
            return;
        }
    }
    log(QStringLiteral("sent %1 bytes").arg(input.pos()));
    m_socket->finishSending();
}

void FileTransfer::serveWrite()
{
    const QString &file = m_request.file;
    SaveFile replacement(file);
    // None of the three files is touched until it is opened below, and only those the request
    // needs are. An append opens its target before the accepted reply, so that an unwritable one
    // is refused before the peer sends data. The temporary file removes itself when this method
    // returns.
    QTemporaryFile collected(QFileInfo(file).absolutePath() + QStringLiteral("/.orvella-append-XXXXXX"));
    QFile target(file);
    const bool opened = m_request.append
                            ? collected.open() && target.open(QIODevice::WriteOnly | QIODevice::Append)
                            : replacement.open(QIODevice::WriteOnly);
    if (!opened) {
        refuse(QStringLiteral("The file cannot be written"));
        return;
    }
    QIODevice &sink = m_request.append ? static_cast<QIODevice &>(collected) : replacement;
    const QByteArray accepted = LanWire::acceptedReply();
    if (!send(accepted.constData(), accepted.size())) {
        fail(QStringLiteral("write failed: ") + connectionFailure());
        return;
    }
    QByteArray buffer(FileTransferBufferSize, '\0');
    for (;;) {
        const qint64 got = receive(buffer.data(), buffer.size());
        if (got < 0) {
            fail(QStringLiteral("write broken off, the file is unchanged: ") + connectionFailure());
            return;
        }
        // Only the peer's orderly end leads on to storing; a reset, a missed floor or a
        // displacement gives -1 above and leaves before that.
        if (got == 0)
            break;
        if (sink.write(buffer.constData(), got) != got) {
            fail(QStringLiteral("write failed, the file is unchanged: ") + sink.errorString());
            return;
        }
    }
    // Read while the sink still stands at its end, before storing moves or closes it.
    const qint64 received = sink.pos();
    const bool stored = m_request.append ? fileTransferAppend(collected, target) : replacement.commit();
    if (!stored) {
        fail(QStringLiteral("write failed, the file is unchanged: ")
             + (m_request.append ? target.errorString() : replacement.errorString()));
        return;
    }
    log(QStringLiteral("stored %1 bytes").arg(received));
    // Comes after storing, so that the peer can take the orderly end as the sign that its bytes
    // were stored.
    m_socket->finishSending();
}

} // namespace orvella
