#pragma once

#include "project/OrvellaHistory.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/DataHome.h"

#include <QList>
#include <QString>

#include <memory>

class QThread;

namespace orvella {

// One pass over the networked computers of the settings: each computer's registry is read into
// the history and the outcome told to the history's listeners. The computers and the mount root
// are read from the settings when the finder is made, on the caller's thread.
//
// Threads: the pass runs on the finder's own QThread from start; destroying the finder requests the
// thread's interruption, which stops the pass between computers and between registry files, and
// waits for the thread. The history outlives its finder.
class OrvellaHistory::RemoteProjectFinder
{
public:
    explicit RemoteProjectFinder(OrvellaHistory &history);
    ~RemoteProjectFinder();
    RemoteProjectFinder(const RemoteProjectFinder &) = delete;
    RemoteProjectFinder &operator=(const RemoteProjectFinder &) = delete;

    void start();

    // Where the computer's data home is reached (DataHome::getRemoteShareRoot).
    static QString getRemoteRoot(const QString &mountRoot, const Host &host);
    // The registry folder below any computer's data home.
    static QString getRegistryPath();

private:
    void run();

    OrvellaHistory &m_history; // not owned
    QList<RemoteHost> m_hosts;
    QString m_mountRoot;
    std::unique_ptr<QThread> m_thread;
};

} // namespace orvella
