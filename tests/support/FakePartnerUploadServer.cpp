/*
 * Plays the receiving end of a file upload on loopback, so that tests can see what a client sent
 * and choose how it is answered. The constructor opens the listener, then one thread accepts
 * connections and takes each through header, acknowledgement, data and final line before accepting
 * the next. Test calls and that thread share the script, the records and the connection count
 * under one mutex.
 */
#include "support/FakePartnerUploadServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace orvella::test {

namespace {

// Every wait of the server is bounded, so a client that stops talking never holds it.
constexpr int kWaitMs = 20000;

bool waitReadable(int fd, int timeoutMs)
{
    // True also when the peer has hung up or the socket has failed; the recv that follows then
    // reports it. A timeout gives false.
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
}

void sendAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the test process.
        const ssize_t written = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (written <= 0)
            return;
        done += written;
    }
}

} // namespace

class FakePartnerUploadServer::Worker
{
public:
    explicit Worker(bool keepBytes)
        : m_keepBytes(keepBytes)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t size = sizeof(address);
        // Port 0 lets the system choose, and getsockname reads the choice back. If a step fails,
        // the port stays 0 and no thread starts.
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
            || ::listen(m_listener, 16) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~Worker()
    {
        // The listener is closed only after the join, because the thread polls it until it sees
        // the flag, within 50 ms when idle.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }

    void serve()
    {
        while (!m_stop) {
            if (!waitReadable(m_listener, 50))
                continue;
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            handle(connection);
            ::close(connection);
        }
    }

    // One line, its end removed; false when the stream ends first.
    bool readLine(int fd, QByteArray &raw, QByteArray &line)
    {
        line.clear();
        char c = 0;
        for (;;) {
            // Reading single bytes keeps the file's first bytes in the socket for the data loop.
            if (!waitReadable(fd, kWaitMs) || ::recv(fd, &c, 1, 0) != 1)
                return false;
            raw.append(c);
            if (c == '\n')
                return true;
            line.append(c);
        }
    }

    void handle(int fd)
    {
        Reply reply = Reply::Normal;
        {
            const std::lock_guard lock(m_mutex);
            // Counted, and its scripted reply used up, even if the header never completes; such a
            // connection leaves no record.
            ++m_connections;
            if (!m_script.isEmpty())
                reply = m_script.takeFirst();
        }
        Received received;
        QByteArray line;
        if (!readLine(fd, received.header, line))
            return;
        received.headerLine = QString::fromUtf8(line);
        if (!readLine(fd, received.header, line))
            return;
        received.length = line.toLongLong();
        const auto record = [this, &received] {
            const std::lock_guard lock(m_mutex);
            m_received.append(received);
        };
        // Recorded before the client hears anything, so a client that has its answer finds its file.
        if (reply == Reply::AcknowledgementError) {
            record();
            sendAll(fd, "Error: this order is not known\n");
            return;
        }
        if (reply == Reply::NoAcknowledgement) {
            record();
            return;
        }
        sendAll(fd, "Ready\n");
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        while (received.byteCount < received.length && waitReadable(fd, kWaitMs)) {
            // Never asks for more than the announced rest: for 100000 bytes, at most 65536 and
            // then, if those all came, 34464.
            const ssize_t count = ::recv(fd, buffer.data(), size_t(std::min<qint64>(buffer.size(), received.length - received.byteCount)), 0);
            if (count <= 0)
                break;
            received.byteCount += count;
            if (m_keepBytes)
                received.bytes.append(buffer.constData(), count);
        }
        received.whole = received.byteCount == received.length;
        // Recorded before the final line goes out, incomplete files included, so a client that has
        // read that line finds its record.
        record();
        if (reply == Reply::FinalError)
            sendAll(fd, "Receiving\nError writing the file\n");
        else if (reply == Reply::Normal)
            sendAll(fd, "Receiving\nReceived\n");
    }

    const bool m_keepBytes;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QList<Reply> m_script;
    QList<Received> m_received;
    int m_connections = 0;
};

FakePartnerUploadServer::FakePartnerUploadServer(bool keepBytes)
    : m_worker(std::make_unique<Worker>(keepBytes))
{}

// Defaulted here because unique_ptr can delete Worker only where its definition is complete.
FakePartnerUploadServer::~FakePartnerUploadServer() = default;

bool FakePartnerUploadServer::isListening() const
{
    return m_worker->m_port != 0;
}

quint16 FakePartnerUploadServer::port() const
{
    return m_worker->m_port;
}

void FakePartnerUploadServer::script(const QList<Reply> &replies)
{
    const std::lock_guard lock(m_worker->m_mutex);
    // Replaces whatever replies are still unused rather than adding to them.
    m_worker->m_script = replies;
}

QList<FakePartnerUploadServer::Received> FakePartnerUploadServer::received() const
{
    const std::lock_guard lock(m_worker->m_mutex);
    return m_worker->m_received;
}

int FakePartnerUploadServer::connectionCount() const
{
    const std::lock_guard lock(m_worker->m_mutex);
    return m_worker->m_connections;
}

} // namespace orvella::test
