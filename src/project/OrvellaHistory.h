#pragma once

#include "base/settings/Host.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace orvella {

class LocalHost;
class RemoteHost;

// The project registry: one file per project folder in Projects/ProjectNameFiles, named like the
// folder and holding one line of fields, each followed by "|-|-|" (name, lab id, and from file
// version 1.3 the version, and for restored production-edition projects a marker). A history
// lists the registry of this computer, and, once a remote listener has registered, the registries
// of the networked computers of the settings; the static operations write the current data home's
// registry.
//
// Threads: the history is made and rebuilt on one thread; the remote search then runs on a thread
// of its own that adds its entries to the maps and tells the listeners from that thread. The maps
// and the name list are guarded by one mutex and the getters answer copies, so they may be read
// while the search runs. The listener list has its own lock: a listener is called under it, so once
// removeRemoteListener returns it is never called again. Dropping the history, or rebuilding it,
// stops the search and waits for its thread, so neither may be done from a listener's call. The
// static writers may be called from any thread.
class OrvellaHistory
{
public:
    class Entry;
    class RemoteProjectFinder;

    // Told, on the search thread, how reading one networked computer's registry went. A listener
    // that touches a widget hands the result to the GUI thread itself.
    class RemoteProjectListener
    {
    public:
        virtual ~RemoteProjectListener() = default;
        // result: ProjectsFound, NothingTaken or Unreachable.
        virtual void fireSearchResult(const Host &host, int result) = 0;
    };

    enum SearchResult : int {
        ProjectsFound = 0, // read, and at least one project was taken
        NothingTaken = 1,  // read, nothing taken
        Unreachable = 2,   // the computer's shared folder is not there
    };

    using EntryMap = QMap<QString, std::shared_ptr<const Entry>>;

    static constexpr char FIELD_TERMINATOR[] = "|-|-|";
    // The production edition's catalogue id: its projects are listed whatever the labs.
    static constexpr char PRODUCTION_LAB_ID[] = "997421";
    static constexpr double NO_MARKER = -1;

    // Reads the registries at once (buildProjectList).
    OrvellaHistory(const QStringList &labIds, bool searchRemote);
    ~OrvellaHistory();
    OrvellaHistory(const OrvellaHistory &) = delete;
    OrvellaHistory &operator=(const OrvellaHistory &) = delete;

    // The projects the user can open now: those of the main window's lab, or of every installed
    // lab when it has none, and the production edition's; remote search on. Never null.
    static std::unique_ptr<OrvellaHistory> buildHistory();

    // Stops a running remote search, empties the maps and the names, reads the local registry
    // and, with remote search on, searches the networked computers as soon as a listener is
    // registered (at once when one already is).
    void buildProjectList(const QStringList &labIds);

    // Writes the current data home's registry line of the project, replacing an earlier one:
    // name and lab id, the version from 1.3 on, and the version and marker when a marker is given.
    // False, with a console line, when the folder name is not a plain name or the write failed.
    static bool addProject(const QString &projectName,
                           const QString &folderName,
                           const QString &labId,
                           double projectFileVersion,
                           double marker = NO_MARKER);
    // Rewrites the line with the lab id in place of its second field, every other field kept.
    static bool changeProjectLabID(const QString &folderName, const QString &labId);
    // Deletes the registry entry (a folder of that name with everything in it); true when all of
    // it is gone. A folder name that is not a plain name deletes nothing.
    static bool removeProject(const QString &folderName);

    // Not owned: a listener removes itself before it is destroyed.
    void addRemoteListener(RemoteProjectListener *listener);
    void removeRemoteListener(RemoteProjectListener *listener);

    // By folder name.
    EntryMap getProjectIDEntriesMap() const;
    // By the registry file's modification time in milliseconds, as decimal text; a time already
    // taken by another entry is increased by one until it is free.
    EntryMap getLastModifiedEntriesMap() const;
    // One name per entry taken, in reading order.
    QStringList getProjectNames() const;
    QStringList getLabIds() const;

private:
    // Splits a registry line: the texts before each terminator, text after the last one dropped;
    // the whole line when it holds none.
    static QStringList splitLine(const QString &line);

    using EntryMaker
        = std::function<std::shared_ptr<const Entry>(const QString &projectName, const QString &folderName)>;

    // Lists one registry folder into the maps; true when at least one entry was taken. Stops
    // early when the interruption of the thread given is requested.
    bool readRegistryFolder(const QString &folder,
                            const EntryMaker &makeEntry,
                            const QThread *stopWith = nullptr);
    void takeEntry(const std::shared_ptr<const Entry> &entry, qint64 modified);
    // Starts the asked-for search when a listener is there. Under the listener lock.
    void startRemoteSearchLocked();
    void stopRemoteSearch();
    void notifyListeners(const Host &host, int result);

    mutable std::mutex m_entriesMutex;
    QStringList m_labIds;
    EntryMap m_entriesByFolder;
    EntryMap m_entriesByTime;
    QStringList m_projectNames;
    const bool m_searchRemote;

    // Guards the listeners and the search state; recursive so that a listener may remove itself
    // while it is told.
    mutable std::recursive_mutex m_listenerMutex;
    QList<RemoteProjectListener *> m_listeners; // not owned
    bool m_remoteSearchAsked = false;
    std::unique_ptr<RemoteProjectFinder> m_finder; // owned
};

// One listed project: its name (also its text form), its folder name, the creation date read from
// the folder name ("MM/dd/yyyy") and the computer that holds it. Immutable.
class OrvellaHistory::Entry
{
public:
    Entry(const QString &projectName, const QString &folderName, const LocalHost &host);
    Entry(const QString &projectName, const QString &folderName, const RemoteHost &host);

    const QString &getProjectName() const { return m_projectName; }
    const QString &getFolderName() const { return m_folderName; }
    const QString &getCreationDate() const { return m_creationDate; }
    const Host &getHost() const { return m_host; }
    bool isRemote() const { return m_remote; }
    const QString &getHostName() const { return m_host.getHostName(); }
    const QString &getHostFolder() const { return m_host.getHostFolder(); }
    const QString &toString() const { return m_projectName; }

    // The project folder: <data home>/Projects/<folder name> on this computer, the same below the
    // computer's share under the remote mount root for another. The Projects folder is made when
    // missing (for another computer only when its share is there). Null when the folder name is
    // not a plain name.
    QString getProjectFile() const;

private:
    Entry(const QString &projectName, const QString &folderName, const Host &host, bool remote);

    QString m_projectName;
    QString m_folderName;
    QString m_creationDate;
    Host m_host;
    bool m_remote;
};

} // namespace orvella
