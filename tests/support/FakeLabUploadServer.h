#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>

namespace orvella::test {

// A loopback stand-in for a lab's upload server: TCP on 127.0.0.1 and a free port, on a thread of
// its own from construction to destruction, speaking the lab upload's wire format (8-byte
// big-endian integers, texts as LanWire writes them). It gives upload ids, answers a resume with
// the bytes it holds, and assembles each upload's file; it handles one connection at a time.
//
// Tests script what goes wrong: a connection cut after a number of data bytes, a close or silence
// instead of an id, a program that ends with the file's last bytes unread, a resume answered with
// another offset (its copy is cut there), refused
// connections, and a first reply held until released. Each connection's bytes are recorded as
// they arrive.
//
// All calls are thread-safe.
class FakeLabUploadServer
{
public:
    // What the server does when asked for an id.
    enum class IdReply { Give, Close, Silence };

    struct Connection
    {
        quint16 peerPort = 0;
        QByteArray bytes;      // everything the client sent, in order
        bool finished = false; // the connection has ended
    };

    // Testing: a receive window of 64 KiB keeps what the client sent but the server never read
    // small, so a scripted cut far from the file's end always reaches the client, and every
    // connection's bytes are recorded. Timing, for a benchmark that times the client rather than
    // this server: the system's own window, and the data bytes kept in the assembled file only
    // (a connection's record ends with the file length).
    enum class Purpose { Testing, Timing };

    explicit FakeLabUploadServer(Purpose purpose = Purpose::Testing);
    ~FakeLabUploadServer();
    FakeLabUploadServer(const FakeLabUploadServer &) = delete;
    FakeLabUploadServer &operator=(const FakeLabUploadServer &) = delete;

    bool isListening() const;
    quint16 port() const;
    // This server as a line of the maker's address script: "127.0.0.1_<port>_1".
    QString addressLine() const;

    // The ids given from now on, in order; after them "upload-<n>".
    void setIds(const QStringList &ids);
    // Each call scripts one later request for an id, in order; the others get an id.
    void replyToIdRequest(IdReply reply);
    // Each call scripts one later connection that sends data: it is cut once it brought that many
    // data bytes.
    void cutAfter(qint64 dataBytes);
    // The next connections that send data (that many, every one by default) stop reading while
    // that many of their bytes remain, wait until those have arrived (this side's kernel has
    // acknowledged them), then close with a reset, as a program that ends with bytes unread does.
    // A resume is answered with the bytes read.
    void resetWithUnread(qint64 bytes, int connections = std::numeric_limits<int>::max());
    // The next resume is answered with this offset, the upload's copy cut there.
    void answerNextResumeWith(qint64 offset);
    // Refused: nothing listens on the port until it is accepted again. Returns once in force.
    void setRefusing(bool refusing);
    // The next reply (an id or a resume offset) waits until release.
    void holdNextReply();
    void release();
    // Whether a reply waits for release now.
    bool isHolding() const;

    QList<Connection> connections() const;
    int connectionCount() const;
    // Whether every connection so far has ended and its bytes are recorded.
    bool isIdle() const;
    // The ids the clients sent with a resume, in order.
    QStringList resumedIds() const;
    // The file of the upload written to last, as the server holds it.
    QByteArray assembledFile() const;

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace orvella::test
