#pragma once

#include "lan/FileServer.h"
#include "lan/TransferFloor.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

namespace orvella {

class LanSocket;

// The data phase of one request that the file server accepted: the accepted reply, then the file
// sent for a read, or the peer's bytes stored for a write. Nothing reaches a written file before
// the peer's orderly end: a replacement is written beside it and renamed over it, an extension
// collected and then appended. What counts is what the peer has taken: the bytes it acknowledged
// of a read, not the ones the connection's buffer accepted, and the bytes that arrived of a
// write. A transfer whose peer takes less than the limits' floor in a window is ended as failed,
// and so is one the server displaces to make room for another connection.
//
// Made on the server thread, run once on a thread of the transfer pool, then handed back. While
// it runs, the server thread may read lastMoved and call displace.
class FileTransfer
{
public:
    struct Request
    {
        qint32 kind = 0; // LanWire::READ_REQUEST or WRITE_REQUEST
        bool append = false;
        QString path; // as the peer sent it
        QString file; // the canonical path that was judged; the one opened
        QString peer; // for the log
    };

    FileTransfer(const FileServer::Limits &limits, std::unique_ptr<LanSocket> socket, Request request);
    ~FileTransfer();
    FileTransfer(const FileTransfer &) = delete;
    FileTransfer &operator=(const FileTransfer &) = delete;

    void run();
    const Request &request() const { return m_request; }

    // Ends the transfer as failed within moments: its thread sees it at its next look at the peer.
    // Any thread.
    void displace() { m_displaced = true; }
    bool isDisplaced() const { return m_displaced.load(); }
    // When the peer last took or sent a byte, or the transfer was made or began; any thread.
    std::chrono::steady_clock::time_point lastMoved() const
    {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_lastMoved.load()));
    }
    // After run: the connection, its own stream ended in order, for the server to close once the
    // peer has; null when the transfer failed and the connection was reset.
    std::unique_ptr<LanSocket> takeSocket();

private:
    void serveRead();
    void serveWrite();
    void log(const QString &what) const;
    // Sends a refusal; a reset when even that fails.
    void refuse(const QString &reason);
    // Tells the client that the transfer failed: a reset, never an orderly end.
    void fail(const QString &what);
    // Each false with the connection failed, under the floor or displaced.
    bool send(const char *data, qint64 size);
    // How many bytes arrived, 0 at the peer's orderly end, -1 on failure.
    qint64 receive(char *data, qint64 maxSize);
    // Counts what the peer took since the last look; false when the transfer must end.
    bool keepsUp();
    // How long to wait on the peer before the next look.
    QDeadlineTimer nextLook() const;
    void moved(qint64 bytes);
    // Why sending or receiving failed.
    QString connectionFailure() const;

    FileServer::Limits m_limits;
    std::unique_ptr<LanSocket> m_socket;
    Request m_request;
    TransferFloor m_floor;
    qint64 m_sent = 0;  // the bytes the connection accepted
    qint64 m_taken = 0; // of those, the ones the peer acknowledged at the last look
    std::atomic<bool> m_displaced{false};
    std::atomic<std::chrono::steady_clock::rep> m_lastMoved;
};

} // namespace orvella
