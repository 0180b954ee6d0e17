#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace orvella::test {

// A loopback stand-in for the partner lab's upload server: raw TCP on 127.0.0.1 and a free port,
// on a thread of its own from construction to destruction, one connection per file. It reads the
// header lines "Orvella\<order id>\<name>" and the length, answers an acknowledgement line, reads
// that many bytes, answers a final line and closes. Tests script, per later connection in turn,
// an acknowledgement "Error", none, a final "Error" line or none; every file that arrives is
// recorded.
//
// All calls are thread-safe.
class FakePartnerUploadServer
{
public:
    enum class Reply { Normal, AcknowledgementError, NoAcknowledgement, FinalError, NoFinalLine };

    struct Received
    {
        QByteArray header; // the two header lines exactly as sent
        QString headerLine; // the first line without its end
        qint64 length = -1;
        QByteArray bytes;   // the file's bytes (only their count when not kept)
        qint64 byteCount = 0;
        bool whole = false; // all the announced bytes arrived
    };

    // keepBytes false keeps only the counts, for a benchmark's large files.
    explicit FakePartnerUploadServer(bool keepBytes = true);
    ~FakePartnerUploadServer();
    FakePartnerUploadServer(const FakePartnerUploadServer &) = delete;
    FakePartnerUploadServer &operator=(const FakePartnerUploadServer &) = delete;

    bool isListening() const;
    quint16 port() const;
    // One reply per later connection, in order; the rest are answered normally.
    void script(const QList<Reply> &replies);
    QList<Received> received() const;
    int connectionCount() const;

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace orvella::test
