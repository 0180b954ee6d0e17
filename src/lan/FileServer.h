#pragma once

#include <QHostAddress>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>

namespace orvella {

// The local-network file server: other installations of the studio read and write the originals
// of this computer's projects through it, one file per connection, served one connection after
// another on the server's own thread. It answers only peers of the local network, and only for
// the files that ServedFiles lets out or in.
//
// Lifetime: create binds the listening socket on the GUI thread; start() runs the server. The
// object is never deleted by its maker: stopServer (GUI thread) ends it, and it deletes itself
// once its thread has finished, after a transfer in progress. A server that was never started is
// deleted by stopServer too.
//
// Threads: create, start and stopServer on the GUI thread; isRunning and serverPort on any. The
// listening socket and every connection live on the server thread, which closes the socket when
// stopServer asks it to end its event loop.
class FileServer : public QThread
{
    Q_OBJECT

public:
    // Whether a peer may be served; the default accepts loopback, private and link-local
    // addresses (LanPeers::isLocalNetworkPeer).
    using PeerFilter = std::function<bool(const QHostAddress &peer)>;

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
        // The request must arrive this soon after the connection.
        std::chrono::milliseconds requestTimeout{10000};
        // In the data phase, this long without a byte ends the transfer as failed.
        std::chrono::milliseconds silenceTimeout{60000};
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

    // Binds the listening socket. Null, with the error filled in when given, when the port is
    // taken or the socket cannot be bound. GUI thread.
    static FileServer *create(const Settings &settings, StartError *error = nullptr);

    // Ends the server: clears the running flag and has the server thread close the listening
    // socket; returns without waiting. The object deletes itself once its thread has finished.
    // GUI thread.
    void stopServer();

    bool isRunning() const { return m_running.load(); }
    // The port the socket is bound to (the one asked for, or the system's pick for port 0).
    quint16 serverPort() const { return m_boundPort; }

protected:
    void run() override;

private:
    class Listener;

    FileServer(const Settings &settings, Listener *listener);
    ~FileServer() override;

    Settings m_settings;
    Listener *m_listener; // owned; lives on the server thread once made
    quint16 m_boundPort;
    std::atomic<bool> m_running{true};
    bool m_stopRequested = false; // GUI thread
};

} // namespace orvella
