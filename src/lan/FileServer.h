#pragma once

#include <QHostAddress>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>

namespace orvella {

// The local-network file server: other installations of the studio read and write the originals
// of this computer's projects through it, one file per connection. It answers only peers of the
// local network, and only for the files that ServedFiles lets out or in. Several peers are served
// at once, and every phase of a connection is bounded by the server's limits, so that no peer,
// idle, slow or many, holds up another (ServedConnections).
//
// Lifetime: create binds the socket on the GUI thread; start() runs the server, which reads the
// projects' records and only then listens (serving() tells it), so that no peer waits while the
// records are read: until then a connection is refused at once. The object is never deleted by
// its maker: stopServer (GUI thread) ends it, and it deletes itself once its thread has finished,
// after the transfers in progress. A server that was never started is deleted by stopServer too.
//
// Threads: create, start and stopServer on the GUI thread; isRunning and serverPort on any. The
// listening socket and every connection waiting on its peer live on the server thread, which
// closes them when stopServer asks it to end its event loop; transfers run on a pool of threads
// of its own.
class FileServer : public QThread
{
    Q_OBJECT

public:
    // Whether a peer may be served; the default accepts loopback, private and link-local
    // addresses (LanPeers::isLocalNetworkPeer).
    using PeerFilter = std::function<bool(const QHostAddress &peer)>;

    // How much of the server a connection may take: values no studio computer meets, the one
    // place they are named. Every phase has its own bound.
    struct Limits
    {
        // Connections held at once, in every phase; each of them may transfer at once, so an
        // accepted request never waits for another peer's transfer. At the limit a new connection
        // displaces the oldest one that waits on its peer (for its request or its close), else the
        // transfer whose peer has taken nothing for the longest time; it is closed unanswered only
        // when there is neither.
        int connections = 64;
        // Connections one peer address holds at once; beyond them, its new connection displaces
        // one of its own by the same rule.
        int perPeer = 16;
        // The whole request must arrive this soon after the connection.
        std::chrono::milliseconds request{10000};
        // A transfer's peer takes at least floorBytes in every floorWindow, counted from its
        // accepted reply and then from each time it reached the floor; one that does not is ended
        // as failed.
        qint64 floorBytes = 16 * 1024;
        std::chrono::milliseconds floorWindow{10000};
        // After its reply or its transfer, a connection waits this long at most for the peer to
        // read what is left and close.
        std::chrono::milliseconds closeGrace{2000};
    };

    struct Settings
    {
        // All local addresses, both protocols; tests bind loopback.
        QHostAddress address = QHostAddress::Any;
        quint16 port = 16752;
        // Empty: LanPeers::isLocalNetworkPeer. Called on the server thread with the peer's
        // address, an IPv4-mapped one as its IPv4 address.
        PeerFilter acceptsPeer;
        // The data home whose files are served; empty: this computer's own (the local host's
        // folder), even while the program works on another computer's projects.
        QString dataHome;
        Limits limits;
    };

    // Why a server could not be created.
    struct StartError
    {
        bool portInUse = false;
        QString text;
    };

    // What the main window starts with: all addresses, port 16752. The test kit may change it
    // (another port, a loopback or unbindable address); it is never a user setting. Any thread.
    static Settings defaultSettings();
    static void setDefaultSettings(const Settings &settings);

    // Binds the socket that will listen. Null, with the error filled in when given, when the port is
    // taken or the socket cannot be bound. GUI thread.
    static FileServer *create(const Settings &settings, StartError *error = nullptr);

    // Ends the server: clears the running flag and has the server thread close the listening
    // socket; returns without waiting. The object deletes itself once its thread has finished.
    // GUI thread.
    void stopServer();

    bool isRunning() const { return m_running.load(); }
    // The port the socket is bound to (the one asked for, or the system's pick for port 0).
    quint16 serverPort() const { return m_boundPort; }

Q_SIGNALS:
    // The records are read and the socket listens. Emitted on the server thread.
    void serving();

protected:
    void run() override;

private:
    FileServer(const Settings &settings, int descriptor, quint16 boundPort);
    ~FileServer() override;

    Settings m_settings;
    int m_descriptor; // owned until the server thread listens on it
    quint16 m_boundPort;
    std::atomic<bool> m_running{true};
    bool m_stopRequested = false; // GUI thread
};

} // namespace orvella
