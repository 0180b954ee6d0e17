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
// One thread at a time; the descriptor is closed when the object goes.
class LanSocket
{
public:
    // Takes over a connected descriptor.
    explicit LanSocket(int descriptor);
    ~LanSocket();
    LanSocket(const LanSocket &) = delete;
    LanSocket &operator=(const LanSocket &) = delete;

    // Connects within the time; null, with the reason, when that fails.
    static std::unique_ptr<LanSocket>
    connectTo(const QHostAddress &address, quint16 port, std::chrono::milliseconds timeout, QString *error);

    QHostAddress peerAddress() const;

    // Waits until bytes arrive, at most until the deadline: how many it read (at most maxSize),
    // 0 at the peer's orderly end of its stream, -1 when the connection failed, was reset or
    // stayed silent (errorString says which).
    qint64 receive(char *data, qint64 maxSize, const QDeadlineTimer &deadline);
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
