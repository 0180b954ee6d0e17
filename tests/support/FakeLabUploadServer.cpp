/*
 * Plays a lab's upload server on the loopback interface, with scripted faults, and keeps what the
 * clients sent. One worker thread owns the listening socket and serves one connection at a time:
 * it reads an eight-byte request code, settles the upload and its starting offset, reads the
 * file's length, then takes data until the client ends or a script steps in. The test's calls
 * reach that thread through fields guarded by one mutex, and a condition variable carries start,
 * refusal and hold between the two. Scripts are used up as connections reach them, so they must be
 * set before the client gets that far.
 */
#include "support/FakeLabUploadServer.h"

#include "labupload/UploadOrder.h"
#include "lan/LanWire.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace orvella::test {

namespace {

// A client that stays silent this long has given up.
constexpr int FakeUploadReadTimeoutMs = 10000;

// The protocol has no final acknowledgement: a client learns of a cut only from a write that
// fails after it. A small receive window keeps what it has sent but the server has not read
// small, so a cut far from the file's end always reaches it.
void fakeUploadSetWindow(const QTcpServer &server, FakeLabUploadServer::Purpose purpose)
{
    if (purpose != FakeLabUploadServer::Purpose::Testing)
        return;
    // Accepted sockets take their receive buffer size from the listening one, so it is set there,
    // before a client connects. Each new listen makes a new socket and needs this again.
    const int size = 64 * 1024;
    ::setsockopt(int(server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

} // namespace

// Holds both the script and the results. The fields from port to anonymousUploads are guarded by
// the mutex; stopping is atomic so that the receive loops can test it without the lock, and
// purpose is constant after construction.
class FakeLabUploadServer::Worker
{
public:
    explicit Worker(FakeLabUploadServer::Purpose workerPurpose);
    ~Worker();

    mutable std::mutex mutex;
    // One variable serves several conditions (started, refusal applied, hold released), so each
    // waiter tests its own predicate and notifiers wake all of them.
    std::condition_variable changed;
    quint16 port = 0;
    bool started = false;
    // What the test asked for; refusingApplied is what the accept loop has acted on. setRefusing
    // waits for the two to agree.
    bool refusing = false;
    bool refusingApplied = false;
    // A request for one hold, turned into holding when a reply is actually being kept back.
    bool holdNext = false;
    bool holding = false;
    QStringList ids;
    int idsGiven = 0;
    std::deque<IdReply> idReplies;
    // Data byte counts, one taken from the front by each transfer; with none left, a transfer runs
    // uncut.
    std::deque<qint64> cuts;
    std::optional<qint64> resumeOffset;
    qint64 unreadTail = 0;
    int unreadTimes = 0;
    QList<Connection> connections;
    QStringList resumedIds;
    // Data put together across connections, keyed by upload id, or by "#1", "#2" and so on for
    // uploads that were told no id.
    QHash<QString, QByteArray> uploads;
    QString lastUpload;
    int anonymousUploads = 0;
    std::atomic<bool> stopping = false;

private:
    void loop();
    void serve(QTcpSocket &socket);
    // Exactly that many bytes; none when the client ended or went silent first.
    std::optional<QByteArray> readExactly(QTcpSocket &socket, int index, qint64 size);
    void record(int index, const QByteArray &bytes);
    void waitWhileHeld();
    // The data up to the client's end or the scripted cut, appended to the upload's copy; the
    // connection is to bring that many data bytes.
    void receiveData(QTcpSocket &socket, int index, const QString &upload, qint64 expected);
    // Reads all but the tail, leaves the tail unread until it has arrived in this side's kernel,
    // which acknowledges it, then closes with a reset, as a program that ends early does.
    void receiveAllButTail(QTcpSocket &socket, int index, const QString &upload, qint64 wanted, qint64 tail);
    // Timing, without a cut: straight from the kernel into one buffer, as a plain receiver such
    // as socat reads, so that this server's copies do not slow the client that is timed.
    void receiveTimed(QTcpSocket &socket, const QString &upload);

    const FakeLabUploadServer::Purpose purpose;
    std::unique_ptr<QThread> m_thread;
};

FakeLabUploadServer::Worker::Worker(FakeLabUploadServer::Purpose workerPurpose)
    : purpose(workerPurpose)
    , m_thread(QThread::create([this] { loop(); }))
{
    // Started in the body, when every field the loop uses exists. The wait makes the port, or the
    // failure to get one, known before the constructor returns.
    m_thread->start();
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return started; });
}

FakeLabUploadServer::Worker::~Worker()
{
    // Set before the mutex is taken and the waiters are woken: a held reply has then either seen
    // it or is already waiting and gets the notification. A blocked socket read notices it only
    // when its wait ends, so joining can take up to the read timeout.
    stopping = true;
    {
        std::lock_guard lock(mutex);
        holdNext = false;
        holding = false;
    }
    changed.notify_all();
    m_thread->wait();
}

void FakeLabUploadServer::Worker::loop()
{
    // Made on this thread because Qt's sockets belong to the thread that uses them, and this one
    // runs no event loop, only the blocking waits.
    QTcpServer server;
    const bool listening = server.listen(QHostAddress::LocalHost, 0);
    if (listening)
        fakeUploadSetWindow(server, purpose);
    const quint16 listenPort = listening ? server.serverPort() : 0;
    {
        // Reported even when listening failed, with port 0; otherwise the constructor would wait
        // for ever.
        std::lock_guard lock(mutex);
        port = listenPort;
        started = true;
    }
    changed.notify_all();
    if (!listening)
        return;
    while (!stopping) {
        bool refuse = false;
        {
            std::lock_guard lock(mutex);
            refuse = refusing;
        }
        // Refusing closes the listening socket, so that the system itself turns clients away.
        // Listening again asks for the first port, which keeps the address already handed to
        // clients valid.
        if (refuse && server.isListening())
            server.close();
        else if (!refuse && !server.isListening() && server.listen(QHostAddress::LocalHost, listenPort))
            fakeUploadSetWindow(server, purpose);
        {
            std::lock_guard lock(mutex);
            refusingApplied = refuse;
        }
        changed.notify_all();
        // The short wait lets the loop notice a stop or a change of refusal within about 20 ms
        // while no client comes.
        if (!server.isListening() || !server.waitForNewConnection(20))
            continue;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        if (socket)
            serve(*socket);
    }
}

// Takes the mutex itself, so the caller must not hold it. The index stays valid because
// connections are only ever appended.
void FakeLabUploadServer::Worker::record(int index, const QByteArray &bytes)
{
    std::lock_guard lock(mutex);
    connections[index].bytes += bytes;
}

std::optional<QByteArray> FakeLabUploadServer::Worker::readExactly(QTcpSocket &socket, int index, qint64 size)
{
    QByteArray bytes;
    while (bytes.size() < size && !stopping) {
        // Buffered bytes are checked first, since waitForReadyRead waits for new ones and could
        // time out with data at hand. The timeout applies to each silence, not to the whole read.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(FakeUploadReadTimeoutMs))
            return std::nullopt;
        bytes += socket.read(size - bytes.size());
    }
    // A short read is recorded too, so the test can see what a client sent before it broke off.
    record(index, bytes);
    return bytes.size() == size ? std::optional<QByteArray>(bytes) : std::nullopt;
}

// Called just before a reply is written. The request is used up here, so one call of holdNextReply
// keeps back one reply, and the wait gives up the mutex so that the test can look and release.
void FakeLabUploadServer::Worker::waitWhileHeld()
{
    std::unique_lock lock(mutex);
    if (!holdNext)
        return;
    holdNext = false;
    holding = true;
    changed.notify_all();
    changed.wait(lock, [this] { return !holding || stopping; });
}

void FakeLabUploadServer::Worker::serve(QTcpSocket &socket)
{
    int index = 0;
    {
        std::lock_guard lock(mutex);
        index = int(connections.size());
        connections.append(Connection{socket.peerPort(), {}, false});
    }
    {
        // So that the bytes a scripted program leaves unread stay in the kernel, not in the
        // socket's buffer.
        std::lock_guard lock(mutex);
        if (unreadTimes > 0)
            socket.setReadBufferSize(64);
    }
    // The socket is closed before the connection counts as finished, so isIdle does not report
    // true while it is still open.
    const auto finish = [&] {
        socket.abort();
        std::lock_guard lock(mutex);
        connections[index].finished = true;
    };
    const std::optional<QByteArray> code = readExactly(socket, index, 8);
    if (!code)
        return finish();
    const qint64 request = qFromBigEndian<qint64>(code->constData());
    QString upload;
    qint64 offset = 0;
    if (request == UploadOrder::START_WITH_ID) {
        // Without a scripted reply the id is given.
        IdReply reply = IdReply::Give;
        {
            std::lock_guard lock(mutex);
            if (!idReplies.empty()) {
                reply = idReplies.front();
                idReplies.pop_front();
            }
        }
        if (reply == IdReply::Close)
            return finish();
        if (reply == IdReply::Silence) {
            // Until the client gives up and closes.
            while (!stopping && socket.state() == QAbstractSocket::ConnectedState) {
                // Short waits, so that a stop is noticed; whatever the client still sends is
                // recorded but not answered.
                socket.waitForReadyRead(50);
                record(index, socket.readAll());
            }
            return finish();
        }
        waitWhileHeld();
        {
            std::lock_guard lock(mutex);
            // Once the scripted ids run out, names are made from the count: with two ids set, the
            // third client gets "upload-3". An id given again starts with an empty copy.
            upload = idsGiven < ids.size() ? ids.at(idsGiven) : QStringLiteral("upload-%1").arg(idsGiven + 1);
            ++idsGiven;
            uploads.insert(upload, QByteArray());
        }
        socket.write(LanWire::encodeText(upload).value());
        socket.waitForBytesWritten(FakeUploadReadTimeoutMs);
    } else if (request == UploadOrder::START_WITHOUT_ID) {
        // The client is sent nothing here, so there is no reply to hold and the length follows at
        // once.
        std::lock_guard lock(mutex);
        upload = QStringLiteral("#%1").arg(++anonymousUploads);
        uploads.insert(upload, QByteArray());
    } else if (request == UploadOrder::RESUME) {
        // Fetches one byte at a time, so that nothing beyond the id is taken from the stream.
        LanWire::Reader reader([&](char *data, qint64 maxSize) -> qint64 {
            const std::optional<QByteArray> bytes = readExactly(socket, index, 1);
            if (!bytes || maxSize < 1)
                return 0;
            data[0] = bytes->at(0);
            return 1;
        });
        const std::optional<QString> id = reader.text("upload id");
        if (!id)
            return finish();
        waitWhileHeld();
        qint64 held = 0;
        {
            std::lock_guard lock(mutex);
            resumedIds.append(*id);
            if (!uploads.contains(*id))
                return finish();
            upload = *id;
            QByteArray &copy = uploads[upload];
            // A scripted offset cuts the copy back to match, so the resent data lands in the right
            // place: with 500 bytes held and 300 scripted, 300 remain and 300 is answered. An
            // offset of 800 leaves all 500 but is still answered as 800.
            if (resumeOffset) {
                copy.truncate(qBound<qint64>(0, *resumeOffset, copy.size()));
                held = *resumeOffset;
                resumeOffset.reset();
            } else {
                held = copy.size();
            }
        }
        offset = held;
        socket.write(LanWire::encodeInt64(held));
        socket.waitForBytesWritten(FakeUploadReadTimeoutMs);
    } else {
        return finish();
    }
    const std::optional<QByteArray> length = readExactly(socket, index, 8);
    if (!length)
        return finish();
    // The client states the whole file's length but sends only what follows the offset: a length
    // of 1000 resumed at 400 leaves 600 to come.
    receiveData(socket, index, upload, qFromBigEndian<qint64>(length->constData()) - offset);
    finish();
}

void FakeLabUploadServer::Worker::receiveData(QTcpSocket &socket, int index, const QString &upload, qint64 expected)
{
    std::optional<qint64> cut;
    qint64 tail = 0;
    {
        std::lock_guard lock(mutex);
        lastUpload = upload;
        if (!cuts.empty()) {
            cut = cuts.front();
            cuts.pop_front();
        }
        // Counted down even when a cut is also due; the cut then wins and the tail is ignored.
        if (unreadTimes > 0) {
            --unreadTimes;
            tail = qBound<qint64>(0, unreadTail, expected);
        }
    }
    if (tail > 0 && !cut)
        return receiveAllButTail(socket, index, upload, expected - tail, tail);
    if (purpose == FakeLabUploadServer::Purpose::Timing && !cut)
        return receiveTimed(socket, upload);
    qint64 received = 0;
    while (!stopping && (!cut || received < *cut)) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(FakeUploadReadTimeoutMs))
            break;
        // With a cut, no more than the remainder is asked for, so exactly that many bytes are
        // kept: a cut at 100 with 60 received reads at most 40. A cut of 0 ends the transfer
        // before any data is read.
        const QByteArray bytes = socket.read(cut ? *cut - received : 64 * 1024);
        received += bytes.size();
        std::lock_guard lock(mutex);
        // When timing, the data goes only into the upload's copy, which spares a second one.
        if (purpose == FakeLabUploadServer::Purpose::Testing)
            connections[index].bytes += bytes;
        uploads[upload] += bytes;
    }
}

void FakeLabUploadServer::Worker::receiveAllButTail(
    QTcpSocket &socket, int index, const QString &upload, qint64 wanted, qint64 tail)
{
    // Past the few bytes the socket read ahead, straight from the kernel, which keeps the rest.
    QByteArray bytes = socket.read(wanted);
    const int descriptor = int(socket.socketDescriptor());
    // One deadline covers both reading the wanted part and waiting for the tail.
    const QDeadlineTimer deadline(FakeUploadReadTimeoutMs);
    while (!stopping && bytes.size() < wanted && !deadline.hasExpired()) {
        const qsizetype held = bytes.size();
        // Grown to the full size to receive into, then trimmed to what came; an error counts as
        // zero bytes, so earlier data is kept.
        bytes.resize(wanted);
        const ssize_t got = ::recv(descriptor, bytes.data() + held, size_t(wanted - held), MSG_DONTWAIT);
        bytes.resize(held + std::max<qsizetype>(0, got));
        // Zero means the client ended its stream. Errors that only say "nothing yet" lead to a
        // short poll and another try.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            break;
        if (got < 0) {
            pollfd readable{descriptor, POLLIN, 0};
            ::poll(&readable, 1, 20);
        }
    }
    {
        std::lock_guard lock(mutex);
        connections[index].bytes += bytes;
        uploads[upload] += bytes;
    }
    if (bytes.size() < wanted)
        return;
    // FIONREAD tells how many bytes lie unread in the kernel. Of 600 expected bytes with a tail of
    // 200, 400 have been read by now and this waits until the other 200 are there.
    int arrived = 0;
    while (!stopping && !deadline.hasExpired() && ::ioctl(descriptor, FIONREAD, &arrived) == 0 && arrived < tail) {
        // Waits a moment without taking the bytes (arrivals wake no poll that asks only for the
        // client's end); a client that ended its stream sends no more.
        pollfd ended{descriptor, POLLRDHUP, 0};
        if (::poll(&ended, 1, 5) > 0)
            break;
    }
    // Lingering for zero seconds makes the coming close send a reset instead of an orderly end;
    // serve's finish then closes the socket.
    const linger reset{1, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

void FakeLabUploadServer::Worker::receiveTimed(QTcpSocket &socket, const QString &upload)
{
    constexpr qsizetype chunk = 256 * 1024;
    // Takes what Qt has already buffered; reading from the descriptor first would put the bytes
    // out of order.
    QByteArray received = socket.readAll();
    const int descriptor = int(socket.socketDescriptor());
    while (!stopping) {
        const qsizetype held = received.size();
        received.resize(held + chunk);
        const ssize_t got = ::recv(descriptor, received.data() + held, chunk, 0);
        received.resize(held + std::max<qsizetype>(0, got));
        if (got > 0)
            continue;
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            break;
        // Qt's descriptor does not block, so an empty kernel buffer is waited out here; silence
        // for the whole timeout ends the transfer.
        pollfd readable{descriptor, POLLIN, 0};
        if (::poll(&readable, 1, FakeUploadReadTimeoutMs) <= 0)
            break;
    }
    // Stored once at the end, so assembledFile shows nothing of a timed transfer while it runs.
    std::lock_guard lock(mutex);
    uploads[upload] += received;
}

FakeLabUploadServer::FakeLabUploadServer(Purpose purpose)
    : m_worker(std::make_unique<Worker>(purpose))
{}

// Defined here, where Worker is complete, as the unique_ptr needs in order to delete it.
FakeLabUploadServer::~FakeLabUploadServer() = default;

bool FakeLabUploadServer::isListening() const
{
    // Tells whether the first listen succeeded. The port is kept while refusing, so this stays
    // true then.
    return port() != 0;
}

quint16 FakeLabUploadServer::port() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->port;
}

QString FakeLabUploadServer::addressLine() const
{
    return QStringLiteral("127.0.0.1_%1_1").arg(port());
}

void FakeLabUploadServer::setIds(const QStringList &ids)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->ids = ids;
    // Counting starts over, so the next client gets the first of the new ids.
    m_worker->idsGiven = 0;
}

void FakeLabUploadServer::replyToIdRequest(IdReply reply)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->idReplies.push_back(reply);
}

void FakeLabUploadServer::cutAfter(qint64 dataBytes)
{
    std::lock_guard lock(m_worker->mutex);
    // Resumed transfers use up cuts as well: calls with 100 and 50 stop the first transfer after
    // 100 data bytes and the next after 50 of its own.
    m_worker->cuts.push_back(dataBytes);
}

void FakeLabUploadServer::resetWithUnread(qint64 bytes, int connections)
{
    // To be set before the client connects, because the small socket buffer that leaves the tail
    // in the kernel is chosen when the connection is taken up.
    std::lock_guard lock(m_worker->mutex);
    m_worker->unreadTail = bytes;
    m_worker->unreadTimes = connections;
}

void FakeLabUploadServer::answerNextResumeWith(qint64 offset)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->resumeOffset = offset;
}

void FakeLabUploadServer::setRefusing(bool refusing)
{
    std::unique_lock lock(m_worker->mutex);
    m_worker->refusing = refusing;
    // On return, new clients really are refused or accepted again. The accept loop acts between
    // connections, so one still being served delays this.
    m_worker->changed.wait(lock, [&] { return m_worker->refusingApplied == refusing; });
}

void FakeLabUploadServer::holdNextReply()
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->holdNext = true;
}

void FakeLabUploadServer::release()
{
    {
        std::lock_guard lock(m_worker->mutex);
        // Also withdraws a hold that no reply has reached yet.
        m_worker->holdNext = false;
        m_worker->holding = false;
    }
    m_worker->changed.notify_all();
}

bool FakeLabUploadServer::isHolding() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->holding;
}

QList<FakeLabUploadServer::Connection> FakeLabUploadServer::connections() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->connections;
}

int FakeLabUploadServer::connectionCount() const
{
    std::lock_guard lock(m_worker->mutex);
    return int(m_worker->connections.size());
}

bool FakeLabUploadServer::isIdle() const
{
    std::lock_guard lock(m_worker->mutex);
    // True when there has been no connection at all, so a test that expects one should check the
    // count too.
    return std::all_of(m_worker->connections.cbegin(),
                       m_worker->connections.cend(),
                       [](const Connection &connection) { return connection.finished; });
}

QStringList FakeLabUploadServer::resumedIds() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->resumedIds;
}

QByteArray FakeLabUploadServer::assembledFile() const
{
    std::lock_guard lock(m_worker->mutex);
    // The upload whose data stage began last, complete or not; empty when no transfer has got that
    // far.
    return m_worker->uploads.value(m_worker->lastUpload);
}

} // namespace orvella::test
