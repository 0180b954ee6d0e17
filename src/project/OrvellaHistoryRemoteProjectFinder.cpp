/*
 * Goes through the configured remote hosts one after another on a background thread, checks
 * whether each host's folder below the mount root can be reached, and hands its registry folder to
 * the history. The history makes its entries through a callback that ties each one to its host.
 * Listeners are called from that same background thread.
 */
#include "project/OrvellaHistoryRemoteProjectFinder.h"

#include "base/settings/SystemPreferences.h"
#include "base/settings/DataHome.h"
#include "base/settings/StudioPreferences.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <memory>
#include <utility>

namespace orvella {

OrvellaHistory::RemoteProjectFinder::RemoteProjectFinder(OrvellaHistory &history)
    : m_history(history)
    , m_hosts(SystemPreferences::getRemoteHosts())
    , m_mountRoot(StudioPreferences::getRemoteMountRoot())
{}

OrvellaHistory::RemoteProjectFinder::~RemoteProjectFinder()
{
    // run uses the members, so the thread has to end before they are destroyed.
    if (m_thread) {
        m_thread->requestInterruption();
        m_thread->wait();
    }
}

void OrvellaHistory::RemoteProjectFinder::start()
{
    // The thread object is kept after the pass, so one finder makes one pass at most.
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("RemoteProjectFinder"));
    m_thread->start();
}

QString OrvellaHistory::RemoteProjectFinder::getRemoteRoot(const QString &mountRoot, const Host &host)
{
    return DataHome::getRemoteShareRoot(mountRoot, host);
}

QString OrvellaHistory::RemoteProjectFinder::getRegistryPath()
{
    return QStringLiteral("Projects/ProjectNameFiles");
}

void OrvellaHistory::RemoteProjectFinder::run()
{
    const QThread *self = QThread::currentThread();
    for (const RemoteHost &host : std::as_const(m_hosts)) {
        if (self->isInterruptionRequested())
            return;
        const QString root = getRemoteRoot(m_mountRoot, host);
        int result = Unreachable;
        if (QFileInfo(root).isDir()) {
            const auto makeEntry = [&host](const QString &projectName, const QString &folderName) {
                return std::make_shared<const Entry>(projectName, folderName, host);
            };
            const bool taken
                = m_history.readRegistryFolder(QDir(root).filePath(getRegistryPath()), makeEntry, self);
            result = taken ? ProjectsFound : NothingTaken;
        }
        // An interrupted read may have stopped halfway, so its outcome is not told.
        if (self->isInterruptionRequested())
            return;
        m_history.notifyListeners(host, result);
    }
}

} // namespace orvella
