#pragma once

#include "lan/LanWire.h"

#include <QHostAddress>
#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>

namespace orvella {

// Where the program reads and writes project files: on this computer, or through the file server
// of another computer of the local network (FileServer): which computer is served from, how names
// and paths are resolved for it, and the client side of the transfer.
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

    // ---- Transfers ---------------------------------------------------------------------------
    // Copies the remote computer's file into the local file; false, with the error logged, when
    // no remote computer is set, the server refuses or the connection fails. A failed read leaves
    // the earlier local file as it was and no partial one. Any thread.
    static bool readRemoteFile(const QString &remoteFile, const QString &localFile);
    // The remote file read into the data home's "Remote Images" under the name; null when the
    // name is no plain file name or the read failed. Any thread.
    static QString readIntoRemoteImages(const QString &remoteFile, const QString &name);
    // Copies the local file to the remote computer, replacing its file or appending to it; false,
    // with the error logged, on any failure. A missing local file sends nothing. Any thread.
    static bool writeRemoteFile(const QString &localFile, const QString &remoteFile, bool append);
    static bool writeRemoteFile(const QString &localFile, const QString &remoteFile);

    // The request on a connected socket, flushed: kind 1 reads a file, kind 2 writes one (the
    // three-argument form replaces). For callers that stream a remote file themselves.
    static constexpr qint32 READ_REQUEST = LanWire::READ_REQUEST;
    static constexpr qint32 WRITE_REQUEST = LanWire::WRITE_REQUEST;
    static bool sendFileInfo(QIODevice &socket, qint32 kind, const QString &remoteFile);
    static bool sendFileInfo(QIODevice &socket, qint32 kind, const QString &remoteFile, bool append);
    // Reads the server's reply: true when the request was accepted; false, with "Remote file I/O
    // error occurred" in the error and the server's reason logged, when it was refused or the
    // reply could not be read.
    static bool checkStatus(QIODevice &socket, QString *error = nullptr);

    // Resolves an address to the computer's full name; null when it has none.
    using NameLookup = std::function<QString(const QHostAddress &address)>;

    // The look-ups of computer names and addresses: the system's resolver unless a test sets a
    // table. None restores the system's. They may take a while: never on the GUI thread.
    static void setHostLookup(HostLookup lookup);
    static void setNameLookup(NameLookup lookup);
    static QList<QHostAddress> lookUpHost(const QString &hostName);
    static QString lookUpName(const QHostAddress &address);
};

} // namespace orvella
