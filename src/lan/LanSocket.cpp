/*
 * Wraps Linux TCP descriptors for both ends of a connection: binding and listening as separate
 * steps, connecting with a time limit, and moving bytes without blocking. receiveNow and sendNow
 * make one attempt and return WouldWait when the kernel has nothing to give or no room; the
 * variants with a deadline repeat them around lanSocketWait, which polls. Failures become text
 * through errno, so errno has to survive from the failing call to the place that reads it. The
 * static functions that take a descriptor work on sockets this class does not own.
 */
#include "lan/LanSocket.h"

#include "base/net/NetworkThreadGuard.h"

#include <QNetworkInterface>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvella {

namespace {

QString lanSocketErrno(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Waits for the event on the descriptor until the deadline; false on time-out, with errno 0.
bool lanSocketWait(int descriptor, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd entry{descriptor, events, 0};
        // Worked out again on each round, so an interrupted poll does not lengthen the wait. A
        // negative value means a deadline that never comes, which poll knows as -1; an expired one
        // gives 0 and still looks once. The cap keeps the value within an int.
        const qint64 remaining = deadline.remainingTime();
        const int result = ::poll(&entry, 1, remaining < 0 ? -1 : int(qMin<qint64>(remaining, 1 << 30)));
        // True also when poll reports only an error or a hang-up; the caller's next call on the
        // socket then finds out which.
        if (result > 0)
            return true;
        if (result == 0) {
            errno = 0;
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}

// Whether the connection was reset or failed, as the kernel holds it; the peer's orderly end of
// its side is no break. A reset empties the send queue, so this must be asked before the queue.
bool lanSocketBroke(int descriptor)
{
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR also clears it, so a second call may find no error; the TCP state below
    // still shows the connection as closed.
    if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return true;
    tcp_info info{};
    length = sizeof info;
    return ::getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || info.tcpi_state == TCP_CLOSE;
}

// How often a wait for acknowledgements looks at the send queue.
constexpr qint64 kAcknowledgeLookMs = 20;

// The system's form of the address and port; false for an address of neither protocol.
bool lanSocketAddress(const QHostAddress &address, quint16 port, sockaddr_storage &storage, socklen_t &length)
{
    storage = sockaddr_storage{};
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *ipv4 = reinterpret_cast<sockaddr_in *>(&storage);
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(port);
        ipv4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof(sockaddr_in);
        return true;
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *ipv6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = htons(port);
        // Already in network byte order, so the bytes are copied as they are, while the IPv4
        // address above comes as a host-order number and needs htonl.
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&ipv6->sin6_addr, &bytes, sizeof bytes);
        // A link-local address names the interface it is reached through.
        if (!address.scopeId().isEmpty()) {
            // A scope such as "2" is used as the index itself, one such as "eth0" is looked up by
            // name; an unknown name gives index 0, which names no interface.
            bool number = false;
            const uint index = address.scopeId().toUInt(&number);
            ipv6->sin6_scope_id = number ? index : uint(QNetworkInterface::interfaceIndexFromName(address.scopeId()));
        }
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

// A socket of the family bound to the address, reusable at once after an earlier server's
// connections; -1 with errno set when that fails.
int lanSocketBound(int family, const sockaddr *address, socklen_t length)
{
    const int descriptor = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    // Both options have to be set before bind, which is where they take effect.
    const int on = 1;
    const int off = 0;
    ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // All addresses of both protocols through the one socket.
    if (family == AF_INET6)
        ::setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    if (::bind(descriptor, address, length) != 0) {
        // close may overwrite errno, and bindListening still needs the code from bind to tell a
        // port in use from other failures.
        const int code = errno;
        ::close(descriptor);
        errno = code;
        return -1;
    }
    return descriptor;
}

} // namespace

// Takes ownership of the descriptor. On Linux an accepted socket does not inherit non-blocking
// mode from the listening one, and receiveNow and sendNow would block without it.
LanSocket::LanSocket(int descriptor) : m_descriptor(descriptor)
{
    ::fcntl(m_descriptor, F_SETFL, ::fcntl(m_descriptor, F_GETFL) | O_NONBLOCK);
}

LanSocket::~LanSocket()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::unique_ptr<LanSocket>
LanSocket::connectTo(const QHostAddress &address, quint16 port, std::chrono::milliseconds timeout, QString *error)
{
    NetworkThreadGuard::check("LanSocket::connectTo");
    const auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return nullptr;
    };
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (!lanSocketAddress(address, port, storage, length))
        return failed(QStringLiteral("no address to connect to"));

    const int descriptor = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return failed(lanSocketErrno(errno));
    // Wrapped at once, so that each failing return below closes the descriptor.
    auto socket = std::make_unique<LanSocket>(descriptor);
    if (::connect(descriptor, reinterpret_cast<sockaddr *>(&storage), length) == 0)
        return socket;
    // A non-blocking connect normally reports EINPROGRESS and goes on in the background; another
    // code means that it has already failed.
    if (errno != EINPROGRESS)
        return failed(lanSocketErrno(errno));
    if (!lanSocketWait(descriptor, POLLOUT, QDeadlineTimer(timeout)))
        return failed(errno == 0 ? QStringLiteral("the connection timed out") : lanSocketErrno(errno));
    // Becoming writable shows only that the attempt has ended. SO_ERROR tells how: 0 when
    // connected, otherwise the code, such as ECONNREFUSED.
    int result = 0;
    socklen_t resultLength = sizeof result;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &result, &resultLength) != 0)
        return failed(lanSocketErrno(errno));
    if (result != 0)
        return failed(lanSocketErrno(result));
    return socket;
}

LanSocket::Bound LanSocket::bindListening(const QHostAddress &address, quint16 port)
{
    Bound bound;
    int descriptor = -1;
    // Any is bound as the IPv6 wildcard with IPV6_V6ONLY off, so one descriptor takes both
    // protocols; IPv4 peers then appear in their IPv4-mapped form.
    if (address == QHostAddress(QHostAddress::Any)) {
        sockaddr_in6 any6{};
        any6.sin6_family = AF_INET6;
        any6.sin6_port = htons(port);
        any6.sin6_addr = in6addr_any;
        descriptor = lanSocketBound(AF_INET6, reinterpret_cast<sockaddr *>(&any6), sizeof any6);
        // A system without IPv6 serves IPv4 alone.
        if (descriptor < 0 && errno == EAFNOSUPPORT) {
            sockaddr_in any4{};
            any4.sin_family = AF_INET;
            any4.sin_port = htons(port);
            any4.sin_addr.s_addr = htonl(INADDR_ANY);
            descriptor = lanSocketBound(AF_INET, reinterpret_cast<sockaddr *>(&any4), sizeof any4);
        }
    } else {
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (!lanSocketAddress(address, port, storage, length)) {
            bound.error = QStringLiteral("no address to bind");
            return bound;
        }
        descriptor = lanSocketBound(storage.ss_family, reinterpret_cast<sockaddr *>(&storage), length);
    }
    if (descriptor < 0) {
        // errno still holds the code lanSocketBound left; no call may come between the two.
        bound.portInUse = errno == EADDRINUSE;
        bound.error = lanSocketErrno(errno);
        return bound;
    }
    // Asks the system for the port actually bound: with port 0 it picked a free one, and only this
    // call tells which. The family decides which structure the port is read from.
    sockaddr_storage local{};
    socklen_t localLength = sizeof local;
    ::getsockname(descriptor, reinterpret_cast<sockaddr *>(&local), &localLength);
    bound.port = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&local)->sin6_port
                                                   : reinterpret_cast<sockaddr_in *>(&local)->sin_port);
    bound.descriptor = descriptor;
    return bound;
}

bool LanSocket::startListening(int descriptor, QString *error)
{
    if (::listen(descriptor, SOMAXCONN) == 0)
        return true;
    if (error)
        *error = lanSocketErrno(errno);
    return false;
}

QHostAddress LanSocket::peerAddress() const
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    // Fails when the socket is no longer connected; the caller then gets a null address.
    if (::getpeername(m_descriptor, reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return QHostAddress();
    return QHostAddress(reinterpret_cast<const sockaddr *>(&storage));
}

// Returns the bytes received, 0 at the peer's orderly end, WouldWait when nothing has arrived, or
// -1 with the error text kept. maxSize must be above 0, since an empty read would return 0 as well
// and look like the end.
qint64 LanSocket::receiveNow(char *data, qint64 maxSize)
{
    for (;;) {
        const ssize_t got = ::recv(m_descriptor, data, size_t(maxSize), 0);
        if (got >= 0)
            return got;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return WouldWait;
        m_error = lanSocketErrno(errno);
        return -1;
    }
}

qint64 LanSocket::receive(char *data, qint64 maxSize, const QDeadlineTimer &deadline)
{
    for (;;) {
        const qint64 got = receiveNow(data, maxSize);
        if (got != WouldWait)
            return got;
        // The one deadline covers the whole call: a wake-up that brings no data does not extend
        // it.
        if (!lanSocketWait(m_descriptor, POLLIN, deadline)) {
            m_error = errno == 0 ? QStringLiteral("the connection fell silent") : lanSocketErrno(errno);
            return -1;
        }
    }
}

qint64 LanSocket::sendNow(const char *data, qint64 size)
{
    for (;;) {
        // Without MSG_NOSIGNAL, sending on a connection the peer has closed would raise SIGPIPE,
        // which ends the process by default; with it the call fails with EPIPE.
        const ssize_t sent = ::send(m_descriptor, data, size_t(size), MSG_NOSIGNAL);
        if (sent >= 0)
            return sent;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return WouldWait;
        m_error = lanSocketErrno(errno);
        return -1;
    }
}

// May take only part of the data; sendAll repeats it for the rest.
qint64 LanSocket::send(const char *data, qint64 size, const QDeadlineTimer &deadline)
{
    for (;;) {
        const qint64 sent = sendNow(data, size);
        if (sent != WouldWait)
            return sent;
        if (!lanSocketWait(m_descriptor, POLLOUT, deadline)) {
            m_error = errno == 0 ? QStringLiteral("the connection took no byte in time") : lanSocketErrno(errno);
            return -1;
        }
    }
}

bool LanSocket::waitReadable(const QDeadlineTimer &deadline)
{
    return lanSocketWait(m_descriptor, POLLIN, deadline);
}

bool LanSocket::waitWritable(const QDeadlineTimer &deadline)
{
    return lanSocketWait(m_descriptor, POLLOUT, deadline);
}

qint64 LanSocket::unacknowledgedBytes() const
{
    return unacknowledgedBytes(m_descriptor);
}

qint64 LanSocket::unacknowledgedBytes(qintptr descriptor)
{
    int queued = 0;
    // Counts the bytes not yet sent as well as those sent and not acknowledged. A failed query
    // gives 0, the same as an empty queue, so 0 alone does not prove delivery.
    if (::ioctl(int(descriptor), SIOCOUTQ, &queued) != 0)
        return 0;
    return queued;
}

bool LanSocket::waitUntilAcknowledged(qintptr descriptor, std::chrono::milliseconds stall)
{
    const int fd = int(descriptor);
    // Limits the time without progress, not the whole wait. With a stall of 2000 ms, a queue that
    // shrinks every 1500 ms keeps the wait going until it is empty.
    QDeadlineTimer quiet(stall);
    qint64 left = unacknowledgedBytes(descriptor);
    for (;;) {
        // left was read before this check, so a 0 that came from a reset emptying the queue is
        // caught here instead of passing for full acknowledgement below.
        if (lanSocketBroke(fd))
            return false;
        if (left == 0)
            return true;
        if (quiet.hasExpired())
            return false;
        // Acknowledgements wake no poll, so it looks again after a short while; a reset or an
        // error wakes it at once (an empty event set still reports them).
        pollfd watched{fd, 0, 0};
        ::poll(&watched, 1, int(qBound<qint64>(0, quiet.remainingTime(), kAcknowledgeLookMs)));
        const qint64 now = unacknowledgedBytes(descriptor);
        // Only a shrinking queue counts as progress and restarts the stall time.
        if (now < left)
            quiet.setRemainingTime(stall);
        left = now;
    }
}

bool LanSocket::finishAndWaitForOrderlyEnd(qintptr descriptor, std::chrono::milliseconds stall)
{
    const int fd = int(descriptor);
    // A connection the peer has reset already refuses the shutdown; the read below tells it.
    ::shutdown(fd, SHUT_WR);
    // Set once: bytes that arrive meanwhile are thrown away and do not renew it.
    const QDeadlineTimer deadline(stall);
    char drained[4096];
    for (;;) {
        // MSG_DONTWAIT keeps the read from blocking whatever mode the descriptor is in, since it
        // need not come from a LanSocket.
        const ssize_t got = ::recv(fd, drained, sizeof drained, MSG_DONTWAIT);
        if (got == 0)
            return true;
        if (got > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (!lanSocketWait(fd, POLLIN, deadline))
            return false;
    }
}

bool LanSocket::sendAll(const char *data, qint64 size, std::chrono::milliseconds silence)
{
    for (qint64 done = 0; done < size;) {
        // Each part gets a fresh deadline, so silence limits the pause between accepted parts, not
        // the total time. If 60000 of 100000 bytes go out first, the next call starts at offset
        // 60000 with 40000 left. A size of 0 succeeds without sending.
        const qint64 sent = send(data + done, size - done, QDeadlineTimer(silence));
        if (sent < 0)
            return false;
        done += sent;
    }
    return true;
}

// Ends only this side's stream: bytes already queued still go out ahead of the end, and the peer's
// bytes can still be received. The descriptor stays open.
void LanSocket::finishSending()
{
    ::shutdown(m_descriptor, SHUT_WR);
}

void LanSocket::abort()
{
    if (m_descriptor < 0)
        return;
    // Lingering switched on with a time of 0 makes close drop the unsent bytes and send a reset,
    // so that the peer sees an error instead of an orderly end.
    const linger reset{1, 0};
    ::setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(m_descriptor);
    // Keeps the destructor and a second abort from closing a number the system may have given to
    // another file by then.
    m_descriptor = -1;
}

} // namespace orvella
