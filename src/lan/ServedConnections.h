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
// pool of transfer threads (FileTransfer) with a thread for every place, so that a peer that
// does not read holds up only its own transfer, and its connection comes back for the close.
// Every phase ends by the server's limits; at the connection limit, or a peer's share of it, a
// new connection takes the place of one that waits on its peer or whose transfer moves least.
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

    // The connections held, of every peer or of the one given.
    int held(const QString &peer = QString()) const;
    // Ends the connection among the peer's (every peer's when null) that waited longest on its
    // peer, else displaces the transfer whose peer has taken nothing for the longest time; false
    // when there is neither.
    bool makeRoom(const QString &among, const QString &newcomer);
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
    // Handed to the pool, queued or running; a displaced one holds no place while it ends.
    std::list<std::shared_ptr<FileTransfer>> m_transferring;
    QThreadPool m_transfers;
};

} // namespace orvella
