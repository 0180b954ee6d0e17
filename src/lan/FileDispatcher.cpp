/*
 * Holds the process-wide choice between local files and a remote computer, and resolves names and
 * paths for it. Address, port and the replaceable look-ups share one static state behind a mutex;
 * an unset address means local files. Look-ups are copied under the lock and called after it is
 * released, so a slow one does not hold up the other callers. Paths are compared as lists of
 * names, not as text.
 */
#include "lan/FileDispatcher.h"

#include "base/AppState.h"
#include "base/PathContainment.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>

#include <mutex>

namespace orvella {

namespace {

// The mutex guards the other fields. An empty lookup or nameLookup stands for the system's
// resolver.
struct DispatcherState
{
    std::mutex mutex;
    std::optional<QHostAddress> remoteAddress;
    quint16 remotePort = 0;
    FileDispatcher::HostLookup lookup;
    FileDispatcher::NameLookup nameLookup;
};

// A function-local static is built at the first call, thread-safely, so it is ready whenever it is
// first needed.
DispatcherState &dispatcherState()
{
    static DispatcherState instance;
    return instance;
}

QList<QHostAddress> systemHostLookup(const QString &hostName)
{
    return QHostInfo::fromName(hostName).addresses();
}

QString systemNameLookup(const QHostAddress &address)
{
    const QString name = QHostInfo::fromName(address.toString()).hostName();
    // When an address has no name, QHostInfo gives the address itself back as the host name.
    // Comparing it as a QHostAddress catches this even if the text is spelled differently, as IPv6
    // allows.
    return name.isEmpty() || QHostAddress(name) == address ? QString() : name;
}

// Empty parts are dropped, so doubled and trailing slashes make no difference: "/home/u//a/" gives
// home, u, a.
QStringList dispatcherPathNames(const QString &path)
{
    return QDir::fromNativeSeparators(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The rest of the path after the folder, beginning with the separator; null when the folder does
// not lead the path.
QString dispatcherRestBelow(const QString &path, const QString &folder)
{
    // isInDirectory answers true for an empty folder, so that case is ruled out first; otherwise
    // the whole path would come back as the rest.
    if (folder.isEmpty() || !FileDispatcher::isInDirectory(path, folder))
        return QString();
    const QStringList names = dispatcherPathNames(path);
    // lead counts names, not characters. For "/home/u/a/b.jpg" and the folder "/home/u" it is 2,
    // and the loop builds "/a/b.jpg".
    const qsizetype lead = dispatcherPathNames(folder).size();
    QString rest = QStringLiteral(""); // the folder itself: empty, not null
    for (qsizetype index = lead; index < names.size(); ++index)
        rest += QLatin1Char('/') + names.at(index);
    return rest;
}

} // namespace

void FileDispatcher::setLocalHost()
{
    std::lock_guard lock(dispatcherState().mutex);
    dispatcherState().remoteAddress.reset();
    dispatcherState().remotePort = 0;
}

bool FileDispatcher::setRemoteHost(const QString &hostName)
{
    // The mutex must not be held here: lookUpHost and the other setRemoteHost each lock it
    // themselves, and std::mutex is not recursive.
    const QList<QHostAddress> addresses = lookUpHost(hostName);
    if (addresses.isEmpty())
        return false;
    setRemoteHost(addresses.first());
    return true;
}

void FileDispatcher::setRemoteHost(const QHostAddress &address, quint16 port)
{
    std::lock_guard lock(dispatcherState().mutex);
    dispatcherState().remoteAddress = address;
    dispatcherState().remotePort = port;
}

std::optional<QHostAddress> FileDispatcher::getRemoteHost()
{
    std::lock_guard lock(dispatcherState().mutex);
    return dispatcherState().remoteAddress;
}

quint16 FileDispatcher::getRemotePort()
{
    std::lock_guard lock(dispatcherState().mutex);
    return dispatcherState().remotePort;
}

QString FileDispatcher::resolveSystemDependency(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The home folder is tried first, so a path in a lab folder that lies inside it gets the ":"
    // form, not the "::" one.
    const QString inHome = dispatcherRestBelow(absolute, DataHome::USER_HOME_DIRECTORY());
    if (!inHome.isNull())
        return QLatin1Char(':') + inHome;

    const QString labId = AppState::getLabID();
    // The lab id becomes a folder name below, so an id that is no safe name skips the lab form and
    // creates nothing.
    if (PathContainment::isSafeName(labId)) {
        const QString labFolder = QDir(DataHome::getOrvellaLabDirs()).filePath(labId);
        QDir().mkpath(labFolder);
        const QString inLab = dispatcherRestBelow(absolute, labFolder);
        if (!inLab.isNull())
            return QStringLiteral("::") + inLab;
    }
    // This is the path as it was passed in, not its absolute form.
    return path;
}

// Whole names are compared, so "/data/ab" is not inside "/data/a" although the text begins alike.
// The folder itself counts as inside.
bool FileDispatcher::isInDirectory(const QString &path, const QString &folder)
{
    const QStringList names = dispatcherPathNames(path);
    const QStringList folderNames = dispatcherPathNames(folder);
    if (folderNames.size() > names.size())
        return false;
    for (qsizetype index = 0; index < folderNames.size(); ++index) {
        if (names.at(index) != folderNames.at(index))
            return false;
    }
    return true;
}

void FileDispatcher::setHostLookup(HostLookup lookup)
{
    std::lock_guard lock(dispatcherState().mutex);
    dispatcherState().lookup = std::move(lookup);
}

void FileDispatcher::setNameLookup(NameLookup lookup)
{
    std::lock_guard lock(dispatcherState().mutex);
    dispatcherState().nameLookup = std::move(lookup);
}

QList<QHostAddress> FileDispatcher::lookUpHost(const QString &hostName)
{
    HostLookup lookup;
    {
        std::lock_guard lock(dispatcherState().mutex);
        lookup = dispatcherState().lookup;
    }
    // The look-up may take a while; it runs outside the lock.
    return lookup ? lookup(hostName) : systemHostLookup(hostName);
}

QString FileDispatcher::lookUpName(const QHostAddress &address)
{
    NameLookup lookup;
    {
        std::lock_guard lock(dispatcherState().mutex);
        lookup = dispatcherState().nameLookup;
    }
    return lookup ? lookup(address) : systemNameLookup(address);
}

} // namespace orvella

