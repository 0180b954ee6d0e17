#pragma once

#include <QHostAddress>
#include <QString>

#include <functional>
#include <optional>

namespace orvella {

// Where the program reads and writes project files: on this computer, or through the file server
// of another computer of the local network. This is the host half: which computer is served from,
// and how names and paths are resolved for it.
//
// Thread-safe: the computer served from is guarded by one mutex; setting it while a copy runs
// affects only later connections.
class FileDispatcher
{
public:
    static constexpr quint16 FILE_SERVER_PORT = 16752;

    // Resolves a computer name to its addresses; empty when it does not resolve.
    using HostLookup = std::function<QList<QHostAddress>(const QString &hostName)>;

    FileDispatcher() = delete;

    // Files are on this computer from now on: no remote address, port 0.
    static void setLocalHost();
    // Files are on that computer from now on, the first address its name resolves to, at the file
    // server's port; false, with nothing changed, when the name does not resolve.
    static bool setRemoteHost(const QString &hostName);
    static void setRemoteHost(const QHostAddress &address, quint16 port = FILE_SERVER_PORT);
    // None while files are on this computer.
    static std::optional<QHostAddress> getRemoteHost();
    // 0 while files are on this computer.
    static quint16 getRemotePort();

    // The path in the form both computers understand: ":" and the rest of a path below the user's
    // home folder, "::" and the rest of a path below the current lab's folder (made when missing);
    // any other path unchanged. Folder names are compared with their letter case.
    static QString resolveSystemDependency(const QString &path);
    // Whether the folder's names lead the path's names, one by one and exactly.
    static bool isInDirectory(const QString &path, const QString &folder);

    // The look-up of computer names: the system's resolver unless a test sets a table. None
    // restores the system's.
    static void setHostLookup(HostLookup lookup);
};

} // namespace orvella
