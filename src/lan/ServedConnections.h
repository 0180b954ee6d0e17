#pragma once

#include "lan/FileServer.h"

#include <QObject>
#include <QThreadPool>

#include <list>
#include <memory>

namespace orvella {

class FileTransfer;
class LanSocket;
class ServedFiles;

// The file server's connections. The phases in which a connection waits on its peer, its request
// and its close, are read and written without blocking on the server thread, as many as the
// limits allow at once: an idle or trickling peer costs its place among the connections held,
// never another peer's time. A request is judged there (ServedFiles); an accepted one goes to a
// bounded pool of transfer threads (FileTransfer), and its connection comes back for the close.
// Every phase ends by the server's limits.
//
// Threads: made, fed and deleted on the server thread; transfers run on the pool and hand their
// connection back through queued calls. Deleting it drops the transfers not begun, waits for the
// running ones to end, and closes every connection.
class ServedConnections : public QObject
{
public:
    ServedConnections(const FileServer::Settings &settings, ServedFiles &served); // both not owned
    ~ServedConnections() override;

    // A connection just accepted: its peer is checked, then its request read.
    void take(int descriptor);

private:
    class Waiting;

    int held() const;
    Waiting *hold(std::unique_ptr<LanSocket> socket, const QString &peer);
    void readRequest(Waiting *waiting);
    void judge(Waiting *waiting, qint32 kind, const QString &path, bool append);
    void startTransfer(Waiting *waiting, qint32 kind, const QString &file, bool append);
    void transferEnded(FileTransfer &transfer);
    void refuse(Waiting *waiting, const QString &reason);
    void startClosing(Waiting *waiting, const QByteArray &reply);
    void sendRest(Waiting *waiting);
    void drain(Waiting *waiting);
    // Closes the connection and forgets it.
    void drop(Waiting *waiting);
    // Forgets the connection and gives its socket.
    std::unique_ptr<LanSocket> release(Waiting *waiting);
    static void log(const Waiting *waiting, const QString &what);

    const FileServer::Settings &m_settings;
    ServedFiles &m_served;
    std::list<Waiting *> m_waiting; // children; the order they came in
    int m_transferring = 0;         // handed to the pool, queued or running
    QThreadPool m_transfers;
};

} // namespace orvella
