#pragma once

#include <QHostAddress>
#include <QString>

#include <functional>
#include <optional>

namespace orvella {

// Where the program reads and writes project files: on this computer, or through the file server
// of another computer of the local network. This is the host half: which computer is current,
// and how its names and paths are resolved.
//
// Thread-safe: the current host is guarded by one mutex.
class FileDispatcher
{
public:
    // Resolves a computer name to its address; none when it does not resolve.
    using HostLookup = std::function<std::optional<QHostAddress>(const QString &hostName)>;

    FileDispatcher() = delete;

    // Files are on this computer from now on.
    static void setLocalHost();
    // Files are on that computer from now on; false, with the host left as it was, when its name
    // does not resolve.
    static bool setRemoteHost(const QString &hostName);
    static void setRemoteHost(const QHostAddress &address);
    // None while files are on this computer.
    static std::optional<QHostAddress> getRemoteHost();
    static bool isRemote();

    // The path as the other computer's file system names it.
    static QString resolveSystemDependency(const QString &path);
    // Whether the file lies in the folder or below it.
    static bool isInDirectory(const QString &folder, const QString &file);

    // The look-up of computer names; the system's resolver unless a test sets a table. None
    // restores the system's.
    static void setHostLookup(HostLookup lookup);
};

} // namespace orvella
