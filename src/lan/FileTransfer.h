#pragma once

#include "lan/FileServer.h"
#include "lan/TransferFloor.h"

#include <QString>

#include <memory>

namespace orvella {

class LanSocket;

// The data phase of one request that the file server accepted: the accepted reply, then the file
// sent for a read, or the peer's bytes stored for a write. Nothing reaches a written file before
// the peer's orderly end: a replacement is written beside it and renamed over it, an extension
// collected and then appended. A transfer that moves less than the limits' floor in a window is
// ended as failed.
//
// Made on the server thread, run once on a thread of the transfer pool, then handed back.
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
    // Each false with the connection failed or under the floor.
    bool send(const char *data, qint64 size);
    // How many bytes arrived, 0 at the peer's orderly end, -1 on failure.
    qint64 receive(char *data, qint64 maxSize);
    // Why sending or receiving failed.
    QString connectionFailure() const;

    FileServer::Limits m_limits;
    std::unique_ptr<LanSocket> m_socket;
    Request m_request;
    TransferFloor m_floor;
};

} // namespace orvella
