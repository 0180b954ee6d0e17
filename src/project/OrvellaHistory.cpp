/*
 * Turns one-line registry files into project entries and writes such lines back. A build stops the
 * earlier remote search, empties the lists, then passes each file through readFirstLine, splitLine
 * and isListedForm, keeps the lines whose lab id is asked for and stores their entries by folder
 * name and by time. A remote search starts once it has been asked for and a listener is
 * registered, whichever comes last. One mutex guards the lab ids, maps and names, another the
 * listeners and the search. The static writers use neither, since they work on the files alone.
 */
#include "project/OrvellaHistory.h"

#include "base/AppState.h"
#include "project/OrvellaHistoryRemoteProjectFinder.h"
#include "base/Console.h"
#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "lab/OrvelLab.h"
#include "base/PathContainment.h"
#include "base/settings/DataHome.h"
#include "base/settings/StudioPreferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <utility>

namespace orvella {

namespace {

const QString kProjects = QStringLiteral("Projects");

// This computer's data home whatever the current computer is: an existing ~/orvella, else
// ~/Orvella.
QString localDataHome(bool make)
{
    // The lower-case folder is only looked up here, not made. Listing passes make as false, so
    // reading the registry does not create the data home; getProjectFile passes true because it
    // makes Projects below it.
    const QString lowerCase
        = QDir(DataHome::USER_HOME_DIRECTORY()).filePath(QStringLiteral("orvella"));
    if (QFileInfo(lowerCase).isDir())
        return lowerCase;
    const QString home = DataHome::ORVELLA_HOME_DIRECTORY();
    return make ? FileUtils::makeDirExist(home) : home;
}

// The text of a field as the registry has always written it: a missing text is "null".
QString fieldText(const QString &text)
{
    return text.isNull() ? QStringLiteral("null") : text;
}

// The last field gets a terminator too, because splitLine drops whatever follows the last one:
// name A and lab 7 become "A|-|-|7|-|-|".
QByteArray joinFields(const QStringList &fields)
{
    QString line;
    for (const QString &field : fields)
        line += fieldText(field) + QLatin1String(OrvellaHistory::FIELD_TERMINATOR);
    return line.toUtf8();
}

// Registry files are written in UTF-8, which reads the plain ASCII files of earlier runs alike.
IoStatus writeLine(const QString &path, const QStringList &fields)
{
    return FileUtils::writeFile(path, joinFields(fields));
}

IoResult<QString> readFirstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(path, file.errorString());
    QByteArray line = file.readLine();
    if (file.error() != QFileDevice::NoError)
        return IoStatus::failure(path, file.errorString());
    // The newline must go before the carriage return is tested: on a line ending in CRLF the other
    // order would leave the carriage return in place. An empty file gives an empty line, which
    // isListedForm turns down.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// A line is taken in the forms the registry has had: name and lab; with version 1.3; with the
// production edition's restore marker 1.1.
bool isListedForm(const QStringList &fields)
{
    // The comparisons are on text, so "1.30" does not pass for "1.3". With four fields only the
    // marker is checked, not the version. A line without a terminator has one field and is
    // refused.
    switch (fields.size()) {
    case 2:
        return true;
    case 3:
        return fields.at(2) == QLatin1String("1.3");
    case 4:
        return fields.at(3) == QLatin1String("1.1");
    default:
        return false;
    }
}

// Cuts by position without checking for digits: "03152021" gives "03/15/2021". A shorter name does
// not fail but leaves parts out, so "0315" gives "03/15/".
QString creationDateOf(const QString &folderName)
{
    return folderName.mid(0, 2) + QLatin1Char('/') + folderName.mid(2, 2) + QLatin1Char('/')
           + folderName.mid(4, 4);
}

} // namespace

// ---- Entry ----------------------------------------------------------------------------------

OrvellaHistory::Entry::Entry(const QString &projectName,
                             const QString &folderName,
                             const Host &host,
                             bool remote)
    : m_projectName(projectName)
    , m_folderName(folderName)
    , m_creationDate(creationDateOf(folderName))
    , m_host(host)
    , m_remote(remote)
{}

// The type of the host picks the constructor and thereby the remote flag. The member keeps a plain
// Host, so the flag is what later tells getProjectFile which kind of path to build.
OrvellaHistory::Entry::Entry(const QString &projectName, const QString &folderName, const LocalHost &host)
    : Entry(projectName, folderName, host, false)
{}

OrvellaHistory::Entry::Entry(const QString &projectName, const QString &folderName, const RemoteHost &host)
    : Entry(projectName, folderName, host, true)
{}

QString OrvellaHistory::Entry::getProjectFile() const
{
    // Checked here and not in the constructor, so an entry with an unsuitable folder name can
    // still be listed but has no path.
    if (!PathContainment::isSafeName(m_folderName))
        return QString();
    if (!m_remote)
        return QDir(FileUtils::makeDirExist(QDir(localDataHome(true)).filePath(kProjects)))
            .filePath(m_folderName);
    // An unmounted share is never made as a local folder.
    const QString root = RemoteProjectFinder::getRemoteRoot(StudioPreferences::getRemoteMountRoot(), m_host);
    // The path is answered even when the share is absent, so a non-null result does not mean that
    // the folder exists.
    const QString projects = QDir(root).filePath(kProjects);
    if (QFileInfo(root).isDir())
        FileUtils::makeDirExist(projects);
    return QDir(projects).filePath(m_folderName);
}

// ---- The history ----------------------------------------------------------------------------

OrvellaHistory::OrvellaHistory(const QStringList &labIds, bool searchRemote)
    : m_searchRemote(searchRemote)
{
    buildProjectList(labIds);
}

OrvellaHistory::~OrvellaHistory()
{
    // The finder was given a reference to this history, so its thread has to end before the
    // members are destroyed.
    stopRemoteSearch();
}

std::unique_ptr<OrvellaHistory> OrvellaHistory::buildHistory()
{
    QStringList labIds;
    if (const std::shared_ptr<OrvelLab> lab = AppState::getLab()) {
        labIds.append(lab->getLabID());
    } else {
        QList<std::shared_ptr<OrvelLab>> labs = OrvelLab::getLabList();
        // The installed labs are loaded only when the list is still empty; a list already loaded
        // is used as it is.
        if (labs.isEmpty()) {
            OrvelLab::loadLabList();
            labs = OrvelLab::getLabList();
        }
        for (const std::shared_ptr<OrvelLab> &installed : std::as_const(labs))
            labIds.append(installed->getLabID());
    }
    labIds.append(QString::fromLatin1(PRODUCTION_LAB_ID));
    return std::make_unique<OrvellaHistory>(labIds, true);
}

void OrvellaHistory::buildProjectList(const QStringList &labIds)
{
    // Has to come before the clearing: a search still running could otherwise add entries of the
    // old build to the emptied maps.
    stopRemoteSearch();
    {
        std::lock_guard lock(m_entriesMutex);
        m_labIds = labIds;
        m_entriesByFolder.clear();
        m_entriesByTime.clear();
        m_projectNames.clear();
    }

    const LocalHost localHost = DataHome::LOCAL_HOST();
    // Captures localHost by reference, which holds because readRegistryFolder uses the maker only
    // during the call.
    const auto makeEntry = [&localHost](const QString &projectName, const QString &folderName) {
        return std::make_shared<const Entry>(projectName, folderName, localHost);
    };
    readRegistryFolder(QDir(localDataHome(false)).filePath(RemoteProjectFinder::getRegistryPath()),
                       makeEntry);

    if (m_searchRemote) {
        std::lock_guard lock(m_listenerMutex);
        // The request is recorded first, then tried. During construction no listener can be
        // registered yet, so the search waits for addRemoteListener. The local registry has been
        // read by now, so local names come first in the name list.
        m_remoteSearchAsked = true;
        startRemoteSearchLocked();
    }
}

bool OrvellaHistory::readRegistryFolder(const QString &folder,
                                        const EntryMaker &makeEntry,
                                        const QThread *stopWith)
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    // Links are not followed: a registry entry is a file of its own.
    const QFileInfoList files
        = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Unsorted);

    bool taken = false;
    for (const QFileInfo &file : files) {
        // Asked before each file, so a stop takes effect between files; entries already taken stay
        // in the maps.
        if (stopWith && stopWith->isInterruptionRequested())
            break;
        const QString folderName = file.fileName();
        if (folderName.startsWith(QLatin1Char('.')))
            continue;
        const IoResult<QString> line = readFirstLine(file.filePath());
        if (!line)
            break;
        const QStringList fields = splitLine(line.value());
        if (!isListedForm(fields))
            continue;
        {
            // The lock covers only the look at the lab ids. takeEntry locks the same mutex, which
            // is not recursive, so holding it any longer would deadlock.
            std::lock_guard lock(m_entriesMutex);
            if (!m_labIds.contains(fields.at(1)))
                continue;
        }
        takeEntry(makeEntry(fields.at(0), folderName), file.lastModified().toMSecsSinceEpoch());
        taken = true;
    }
    return taken;
}

void OrvellaHistory::takeEntry(const std::shared_ptr<const Entry> &entry, qint64 modified)
{
    std::lock_guard lock(m_entriesMutex);
    // Inserting replaces an entry with the same folder name, so the last one read wins here, while
    // the time map and the name list keep both.
    m_entriesByFolder.insert(entry->getFolderName(), entry);
    qint64 time = modified;
    // Two files both modified at 1700000000000 get the keys "1700000000000" and "1700000000001".
    // The map sorts its keys as text, which matches the order in time only while they have equally
    // many digits.
    while (m_entriesByTime.contains(QString::number(time)))
        ++time;
    m_entriesByTime.insert(QString::number(time), entry);
    m_projectNames.append(entry->getProjectName());
}

QStringList OrvellaHistory::splitLine(const QString &line)
{
    const QString terminator = QLatin1String(FIELD_TERMINATOR);
    // Without this case a line holding no terminator would lose its only field to removeLast
    // below.
    if (!line.contains(terminator))
        return {line};
    QStringList fields = line.split(terminator);
    // The text after the last terminator is not a field.
    fields.removeLast();
    return fields;
}

bool OrvellaHistory::addProject(const QString &projectName,
                                const QString &folderName,
                                const QString &labId,
                                double projectFileVersion,
                                double marker)
{
    const QString failure = QStringLiteral(" COULD NOT REWRITE THE PROJECT FILE BECAUSE ");
    if (!PathContainment::isSafeName(folderName)) {
        Console::log(failure + QStringLiteral("the folder name \"") + folderName
                     + QStringLiteral("\" is not a plain name"));
        return false;
    }
    QStringList fields{projectName, labId};
    // A marker needs the version before it to land in the fourth field, so with a marker the
    // version is written even below 1.3. Without one, version 1.2 gives two fields and 1.3 gives
    // three.
    if (marker != NO_MARKER)
        fields << DoubleFormat::toText(projectFileVersion) << DoubleFormat::toText(marker);
    else if (projectFileVersion >= 1.3)
        fields << DoubleFormat::toText(projectFileVersion);

    const QString path = QDir(DataHome::getProjectNameFileDirectory()).filePath(folderName);
    const IoStatus written = writeLine(path, fields);
    if (!written) {
        Console::log(failure + written.errorMessage());
        return false;
    }
    return true;
}

bool OrvellaHistory::changeProjectLabID(const QString &folderName, const QString &labId)
{
    const QString failure = QStringLiteral(" COULD NOT CHANGE THE LAB ID OF THE PROJECT FILE ");
    if (!PathContainment::isSafeName(folderName)) {
        Console::log(failure + QStringLiteral("the folder name \"") + folderName
                     + QStringLiteral("\" is not a plain name"));
        return false;
    }
    // The current data home's registry: this computer's, or the networked computer's below the
    // mount root.
    const QString path = QDir(DataHome::getProjectNameFileDirectory()).filePath(folderName);
    const IoResult<QString> line = readFirstLine(path);
    if (!line) {
        Console::log(failure + line.errorMessage());
        return false;
    }
    QStringList fields = splitLine(line.value());
    // The lab id is the second field, so a shorter line is refused before the indexing below and
    // the file stays as it was.
    if (fields.size() < 2) {
        Console::log(failure + IoStatus::describe(path, QStringLiteral("the line has no lab id")));
        return false;
    }
    fields[1] = labId;
    const IoStatus written = writeLine(path, fields);
    if (!written) {
        Console::log(failure + written.errorMessage());
        return false;
    }
    return true;
}

bool OrvellaHistory::removeProject(const QString &folderName)
{
    // Tested before the path is built, because deleteFile removes a folder with all its contents
    // and must act only on an entry directly inside the registry folder.
    if (!PathContainment::isSafeName(folderName))
        return false;
    return FileUtils::deleteFile(QDir(DataHome::getProjectNameFileDirectory()).filePath(folderName));
}

// ---- Listeners and the remote search --------------------------------------------------------

void OrvellaHistory::addRemoteListener(RemoteProjectListener *listener)
{
    if (!listener)
        return;
    std::lock_guard lock(m_listenerMutex);
    // Registering the same listener twice has no effect, so it is told each result once. One added
    // while a search is running hears only the results still to come.
    if (!m_listeners.contains(listener))
        m_listeners.append(listener);
    startRemoteSearchLocked();
}

void OrvellaHistory::removeRemoteListener(RemoteProjectListener *listener)
{
    // Waits while notifyListeners is telling listeners on another thread, as that holds the lock
    // throughout; on the same thread the recursive mutex lets the call through.
    std::lock_guard lock(m_listenerMutex);
    m_listeners.removeAll(listener);
}

void OrvellaHistory::startRemoteSearchLocked()
{
    // Clearing the request below allows one search per build, however many listeners follow. A
    // request is set only after stopRemoteSearch has emptied m_finder, so no running finder is
    // replaced here.
    if (!m_remoteSearchAsked || m_listeners.isEmpty())
        return;
    m_remoteSearchAsked = false;
    m_finder = std::make_unique<RemoteProjectFinder>(*this);
    m_finder->start();
}

void OrvellaHistory::stopRemoteSearch()
{
    std::unique_ptr<RemoteProjectFinder> finder;
    {
        std::lock_guard lock(m_listenerMutex);
        // Withdraws a request that has not started yet, so a listener registered afterwards does
        // not set off the old search.
        m_remoteSearchAsked = false;
        finder = std::move(m_finder);
    }
    // Outside the lock: the search thread takes it to tell the listeners.
    finder.reset();
}

void OrvellaHistory::notifyListeners(const Host &host, int result)
{
    std::lock_guard lock(m_listenerMutex);
    // A copy, since a listener may remove itself; one removed meanwhile is not told.
    const QList<RemoteProjectListener *> listeners = m_listeners;
    for (RemoteProjectListener *listener : listeners) {
        if (m_listeners.contains(listener))
            listener->fireSearchResult(host, result);
    }
}

// QMap shares its data until one side changes it, so the copy made under the lock is cheap. The
// caller's map does not follow later additions, and its entries stay valid after a rebuild because
// it shares their ownership.
OrvellaHistory::EntryMap OrvellaHistory::getProjectIDEntriesMap() const
{
    std::lock_guard lock(m_entriesMutex);
    return m_entriesByFolder;
}

OrvellaHistory::EntryMap OrvellaHistory::getLastModifiedEntriesMap() const
{
    std::lock_guard lock(m_entriesMutex);
    return m_entriesByTime;
}

QStringList OrvellaHistory::getProjectNames() const
{
    std::lock_guard lock(m_entriesMutex);
    return m_projectNames;
}

QStringList OrvellaHistory::getLabIds() const
{
    std::lock_guard lock(m_entriesMutex);
    return m_labIds;
}

} // namespace orvella
