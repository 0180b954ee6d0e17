#include "project/OrvellaHistoryRemoteProjectFinder.h"

#include "base/settings/SystemPreferences.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <utility>

namespace orvella {

OrvellaHistory::RemoteProjectFinder::RemoteProjectFinder(OrvellaHistory &history)
    : m_history(history)
    , m_hosts(SystemPreferences::getRemoteHosts())
    , m_mountRoot(SystemPreferences::getRemoteMountRoot())
{}

OrvellaHistory::RemoteProjectFinder::~RemoteProjectFinder()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void OrvellaHistory::RemoteProjectFinder::start()
{
    if (!m_thread.joinable())
        m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

QString OrvellaHistory::RemoteProjectFinder::getRemoteRoot(const QString &mountRoot, const Host &host)
{
    return QDir::cleanPath(mountRoot + QLatin1Char('/') + host.getHostName() + QLatin1Char('/')
                           + host.getHostFolder());
}

QString OrvellaHistory::RemoteProjectFinder::getRegistryPath()
{
    return QStringLiteral("Projects/ProjectNameFiles");
}

void OrvellaHistory::RemoteProjectFinder::run(std::stop_token stop)
{
    for (const RemoteHost &host : std::as_const(m_hosts)) {
        if (stop.stop_requested())
            return;
        const QString root = getRemoteRoot(m_mountRoot, host);
        int result = Unreachable;
        if (QFileInfo(root).isDir()) {
            const auto makeEntry = [&host](const QString &projectName, const QString &folderName) {
                return std::make_shared<const Entry>(projectName, folderName, host);
            };
            const bool taken
                = m_history.readRegistryFolder(QDir(root).filePath(getRegistryPath()), makeEntry, stop);
            result = taken ? ProjectsFound : NothingTaken;
        }
        if (stop.stop_requested())
            return;
        m_history.notifyListeners(host, result);
    }
}

} // namespace orvella
