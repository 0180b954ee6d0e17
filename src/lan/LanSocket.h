#pragma once

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QString>

#include <chrono>
#include <memory>

namespace orvella {

// One TCP connection of the file transfer between installations, in blocking calls with time
// limits, for the server thread and for the threads that copy files. Unlike QTcpSocket, it tells
// the peer's orderly end of its stream from a connection that was reset: a transfer is complete
// only at an orderly end, since the bytes carry no length.
//
// One thread at a time (it may be handed from one thread to another); the descriptor is closed
// when the object goes.
class LanSocket
{
public:
    // What the calls without waiting give when nothing can move now.
    static constexpr qint64 WouldWait = -2;

    // A listening socket's first half: bound to the address and port, not yet listening, so that
    // a port another server holds fails here while a peer that connects before startListening is
    // refused at once rather than kept waiting. QHostAddress::Any binds every address of both
    // protocols. The descriptor is -1 when binding failed, with the reason.
    struct Bound
    {
        int descriptor = -1;
        quint16 port = 0; // the one asked for, or the system's pick for port 0
        bool portInUse = false;
        QString error;
    };
    static Bound bindListening(const QHostAddress &address, quint16 port);
    // Starts taking connections on a socket that bindListening bound.
    static bool startListening(int descriptor, QString *error);

    // Takes over a connected descriptor.
    explicit LanSocket(int descriptor);
    ~LanSocket();
    LanSocket(const LanSocket &) = delete;
    LanSocket &operator=(const LanSocket &) = delete;

    // Connects within the time; null, with the reason, when that fails.
    static std::unique_ptr<LanSocket>
    connectTo(const QHostAddress &address, quint16 port, std::chrono::milliseconds timeout, QString *error);

    int descriptor() const { return m_descriptor; }
    QHostAddress peerAddress() const;

    // Without waiting: how many bytes it read (at most maxSize), 0 at the peer's orderly end of
    // its stream, -1 when the connection failed or was reset (errorString says which), WouldWait
    // when nothing has arrived.
    qint64 receiveNow(char *data, qint64 maxSize);
    // Waits until bytes arrive, at most until the deadline: how many it read (at most maxSize),
    // 0 at the peer's orderly end of its stream, -1 when the connection failed, was reset or
    // stayed silent (errorString says which).
    qint64 receive(char *data, qint64 maxSize, const QDeadlineTimer &deadline);
    // Without waiting: how many of the bytes the connection took, WouldWait when it takes none
    // now, -1 when it failed.
    qint64 sendNow(const char *data, qint64 size);
    // Waits until the connection takes some of the bytes, at most until the deadline: how many
    // it took, -1 when it failed or took none in time.
    qint64 send(const char *data, qint64 size, const QDeadlineTimer &deadline);
    // Wait until bytes or the peer's end arrived (readable), or until the connection takes bytes
    // again (writable), at most until the deadline; false on time-out. A failed connection counts
    // as ready: the next call without waiting tells the failure.
    bool waitReadable(const QDeadlineTimer &deadline);
    bool waitWritable(const QDeadlineTimer &deadline);
    // How many of the bytes the connection took the peer has not acknowledged yet, queued or on
    // their way: what was sent minus these is what the peer has taken.
    qint64 unacknowledgedBytes() const;
    // The same for any connected TCP descriptor; 0 when the kernel cannot tell.
    static qint64 unacknowledgedBytes(qintptr descriptor);
    // Waits until the peer has acknowledged every byte the descriptor's connection took: true
    // then, also when the peer has ended its side meanwhile; false when the connection broke
    // first (reset or failed) or no byte was acknowledged for the stall.
    static bool waitUntilAcknowledged(qintptr descriptor, std::chrono::milliseconds stall);
    // Ends this side's stream on the descriptor and waits for the peer's end of its own: true at
    // its orderly end, which a program sends only when it has read everything it was sent (any
    // bytes it sends meanwhile are dropped); false when the connection is reset (the peer closed
    // with bytes unread, or failed) or the peer has not ended it within the stall.
    static bool finishAndWaitForOrderlyEnd(qintptr descriptor, std::chrono::milliseconds stall);
    // Sends all bytes; false when the connection failed or took no byte for the silence.
    bool sendAll(const char *data, qint64 size, std::chrono::milliseconds silence);
    bool sendAll(const QByteArray &bytes, std::chrono::milliseconds silence)
    {
        return sendAll(bytes.constData(), bytes.size(), silence);
    }
    // Ends this side's stream in order; the peer reads to its end. Receiving goes on.
    void finishSending();
    // Closes at once with a reset, so the peer learns that the transfer failed.
    void abort();

    const QString &errorString() const { return m_error; }

private:
    int m_descriptor;
    QString m_error;
};

} // namespace orvella
