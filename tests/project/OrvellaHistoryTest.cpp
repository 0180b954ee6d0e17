/*
 * Checks the registry of projects, where each project has a small file named after its folder,
 * holding its name, lab id and optional version and marker in one line. The tests write such lines
 * into a temporary home, build a history for some lab ids and compare its views by folder, by
 * modification time and by name. Others call the static functions that add, change or remove an
 * entry and then read the file back. The remote tests put registries below a mount root and
 * collect the results that the search thread reports to a listener.
 */
#include "project/OrvellaHistory.h"

#include "base/AppState.h"
#include "base/settings/RemoteHost.h"
#include "lab/OrvelLab.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/StudioPreferences.h"

#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/EventWait.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace orvella {
namespace {

using test::fileBytes;

using History = OrvellaHistory;

// Relative to the temporary home: writeFile takes it as it is, while direct file access has to go
// through pathInHome.
const QString Registry = QStringLiteral("Orvella/Projects/ProjectNameFiles/");
// The first eight digits are the creation date as month, day and year: 03142024 is shown as
// 03/14/2024.
const QString Folder = QStringLiteral("03142024301205");

// Tells the test thread each result as it comes from the search thread.
class RemoteProjectRecorder : public History::RemoteProjectListener
{
public:
    // Runs on the search thread, so the lock guards the list against the test thread. The host
    // name is copied into a string, which leaves the record independent of the host object after
    // the call.
    void fireSearchResult(const Host &host, int result) override
    {
        std::lock_guard lock(m_mutex);
        m_results.emplace_back(host.getHostName().toStdString(), result);
        m_changed.notify_all();
    }

    // Returns whatever has come after 20 seconds at the latest, possibly fewer than count results.
    // A missing result thus fails the caller's comparison and does not hang the test.
    std::vector<std::pair<std::string, int>> waitForResults(size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_results.size() >= count; });
        return m_results;
    }

    size_t resultCount()
    {
        std::lock_guard lock(m_mutex);
        return m_results.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<std::string, int>> m_results;
};

// Linux lists one directory per thread of the process under /proc/self/task, so the number of
// directories is the number of living threads.
int threadCount()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// QThread::wait returns once a thread's work has ended; the system thread leaves a moment later.
bool threadCountFallsTo(int count)
{
    return test::waitUntil([count] { return threadCount() == count; });
}

class OrvellaHistoryTest : public test::TempHomeTest
{
protected:
    // The current lab and the list of available labs are shared by the whole process. They are
    // cleared before and after each test, or a lab left by one test would change which entries the
    // next one lists.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        makeLabCurrent(nullptr);
        OrvelLab::resetAvailableLabs();
    }

    void TearDown() override
    {
        makeLabCurrent(nullptr);
        OrvelLab::resetAvailableLabs();
        TempHomeTest::TearDown();
    }

    QString writeEntry(const QString &folderName, const QByteArray &line) const
    {
        return writeFile(Registry + folderName, line);
    }

    QString registryFile(const QString &folderName) const { return pathInHome(Registry + folderName); }

    // A networked computer's registry below the mount root of the settings.
    QString writeRemoteEntry(const QString &host, const QString &folderName, const QByteArray &line) const
    {
        return writeFile(QStringLiteral("mnt/") + host + QStringLiteral("/share/Projects/ProjectNameFiles/")
                             + folderName,
                         line);
    }

    // The mount root, the host and its folder together give mnt/<host>/share, the same path
    // writeRemoteEntry writes below. Both must keep the same folder name, or the search looks
    // beside the entries.
    void addRemoteHost(const QString &host) const
    {
        StudioPreferences::setRemoteMountRoot(pathInHome(QStringLiteral("mnt")));
        SystemPreferences::addRemoteHost(RemoteHost(host, QStringLiteral("share")));
    }
};

TEST_F(OrvellaHistoryTest, ListsTheRegistryFormsAndSkipsTheOthers)
{
    struct Case
    {
        const char *line;
        bool listed;
    };
    // Each field ends with "|-|-|". Name and lab id are required, and the id must be one the
    // history was built for, here 42. A third field of 1.3 is listed but 1.2 is not; a fourth of
    // 1.1 is listed but 1.0 is not; a fifth field rules the line out.
    const Case cases[] = {
        {"Wedding|-|-|42|-|-|", true},
        {"Wedding|-|-|42|-|-|1.3|-|-|", true},
        {"Wedding|-|-|42|-|-|1.2|-|-|", false},
        {"Wedding|-|-|42|-|-|1.3|-|-|1.1|-|-|", true},
        {"Wedding|-|-|42|-|-|1.3|-|-|1.0|-|-|", false},
        {"Wedding|-|-|42|-|-|1.3|-|-|1.1|-|-|x|-|-|", false},
        // The lab id without its terminator is no field.
        {"Wedding|-|-|42", false},
        {"Wedding|-|-|7|-|-|", false},
        {"Wedding", false},
        {"", false},
        // Only the first line counts.
        {"Wedding|-|-|42|-|-|\nOther|-|-|42|-|-|1.3|-|-|", true},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.line);
        // Clears the registry, so that a case can only find the entry it writes itself.
        QDir(pathInHome(Registry)).removeRecursively();
        writeEntry(Folder, entry.line);

        const History history({QStringLiteral("42")}, false);
        const History::EntryMap byFolder = history.getProjectIDEntriesMap();
        // A skipped line must be missing from all three views, not just from the one by folder.
        if (!entry.listed) {
            EXPECT_TRUE(byFolder.isEmpty());
            EXPECT_TRUE(history.getLastModifiedEntriesMap().isEmpty());
            EXPECT_TRUE(history.getProjectNames().isEmpty());
            continue;
        }
        ASSERT_EQ(byFolder.size(), 1);
        EXPECT_EQ(byFolder.value(Folder)->getProjectName(), "Wedding");
        EXPECT_EQ(history.getProjectNames(), QStringList{"Wedding"});
        EXPECT_EQ(history.getLastModifiedEntriesMap().size(), 1);
    }
}

TEST_F(OrvellaHistoryTest, AnEntryKnowsItsFolderDateAndComputer)
{
    writeEntry(Folder, "Smith Wedding|-|-|42|-|-|1.3|-|-|");
    // The line itself is valid, so only the leading dot of the file name can keep this entry out
    // of the list.
    writeEntry(QStringLiteral(".03142024301206"), "Hidden|-|-|42|-|-|1.3|-|-|");

    const History history({QStringLiteral("42")}, false);
    const History::EntryMap byFolder = history.getProjectIDEntriesMap();
    ASSERT_EQ(byFolder.keys(), QStringList{Folder});
    const History::Entry &entry = *byFolder.value(Folder);
    EXPECT_EQ(entry.toString(), "Smith Wedding");
    EXPECT_EQ(entry.getFolderName(), Folder);
    EXPECT_EQ(entry.getCreationDate(), "03/14/2024");
    EXPECT_FALSE(entry.isRemote());
    EXPECT_EQ(entry.getHostName(), "Local Computer");
    EXPECT_EQ(entry.getProjectFile(), pathInHome(QStringLiteral("Orvella/Projects/") + Folder));
    EXPECT_EQ(history.getProjectNames(), QStringList{"Smith Wedding"});
}

TEST_F(OrvellaHistoryTest, EqualModificationTimesTakeTheNextFreeMillisecond)
{
    // Both files get the very same time. The view by time is keyed by milliseconds, so a second
    // entry with an equal key would push out the first: one is kept under ...123 and the other
    // moves to ...124.
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(1700000000123);
    for (const QString &name : {QStringLiteral("01012024000001"), QStringLiteral("01012024000002")}) {
        QFile file(writeEntry(name, "Portrait|-|-|42|-|-|"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    const History history({QStringLiteral("42")}, false);
    const History::EntryMap byTime = history.getLastModifiedEntriesMap();
    EXPECT_EQ(byTime.keys(), (QStringList{"1700000000123", "1700000000124"}));
    // Which of the two gets the later key is left open; it only matters that both folders are
    // still there.
    EXPECT_NE(byTime.value("1700000000123")->getFolderName(), byTime.value("1700000000124")->getFolderName());
    EXPECT_EQ(history.getProjectNames().size(), 2);
}

TEST_F(OrvellaHistoryTest, BuildHistoryListsTheCurrentLabAndTheProductionEdition)
{
    // Three lab ids: 42 is the current lab's, 997421 is listed whether or not a lab is current,
    // and 7 belongs to neither and must stay out.
    writeEntry(QStringLiteral("01012024000001"), "Ours|-|-|42|-|-|1.3|-|-|");
    writeEntry(QStringLiteral("01012024000002"), "Restored|-|-|997421|-|-|1.3|-|-|1.1|-|-|");
    writeEntry(QStringLiteral("01012024000003"), "Theirs|-|-|7|-|-|1.3|-|-|");

    makeLabCurrent(std::make_shared<OrvelLab>(QStringLiteral("42"), QStringLiteral("Lab 42")));
    std::unique_ptr<History> history = History::buildHistory();
    ASSERT_TRUE(history);
    EXPECT_EQ(history->getLabIds(), (QStringList{"42", "997421"}));
    EXPECT_EQ(history->getProjectIDEntriesMap().keys(), (QStringList{"01012024000001", "01012024000002"}));

    // Without a current lab the installed labs count, and none is installed here.
    makeLabCurrent(nullptr);
    history = History::buildHistory();
    EXPECT_EQ(history->getProjectIDEntriesMap().keys(), QStringList{"01012024000002"});
}

TEST_F(OrvellaHistoryTest, AddProjectWritesTheLineOfItsVersionAndMarker)
{
    struct Case
    {
        QString name;
        double version;
        double marker;
        QByteArray line;
    };
    // Versions 1.0 and 1.2 without a marker write only name and lab id; from 1.3 on the version is
    // added. A marker forces the version to be written even at 1.0, because the marker is
    // recognised by its place as the fourth field. A null name becomes the text "null", and names
    // are stored as UTF-8.
    const Case cases[] = {
        {"Wedding", 1.0, History::NO_MARKER, "Wedding|-|-|42|-|-|"},
        {"Wedding", 1.2, History::NO_MARKER, "Wedding|-|-|42|-|-|"},
        {"Wedding", 1.3, History::NO_MARKER, "Wedding|-|-|42|-|-|1.3|-|-|"},
        {"Wedding", 1.4, History::NO_MARKER, "Wedding|-|-|42|-|-|1.4|-|-|"},
        {"Wedding", 1.3, 1.1, "Wedding|-|-|42|-|-|1.3|-|-|1.1|-|-|"},
        {"Wedding", 1.0, 1.1, "Wedding|-|-|42|-|-|1.0|-|-|1.1|-|-|"},
        {QString(), 1.3, History::NO_MARKER, "null|-|-|42|-|-|1.3|-|-|"},
        {QStringLiteral("Café"), 1.0, History::NO_MARKER, "Caf\xC3\xA9|-|-|42|-|-|"},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.line.toStdString());
        // Each write replaces the file.
        ASSERT_TRUE(
            History::addProject(entry.name, Folder, QStringLiteral("42"), entry.version, entry.marker));
        EXPECT_EQ(fileBytes(registryFile(Folder)), entry.line);
    }

    // Closes the circle: a line written by addProject, here without giving a marker, is one that
    // the history lists.
    ASSERT_TRUE(History::addProject(QStringLiteral("Wedding"), Folder, QStringLiteral("42"), 1.3));
    const History history({QStringLiteral("42")}, false);
    EXPECT_EQ(history.getProjectNames(), QStringList{"Wedding"});
}

TEST_F(OrvellaHistoryTest, UnsafeFolderNamesTouchNothing)
{
    writeEntry(Folder, "Wedding|-|-|42|-|-|");
    // Null, empty, the parent folder and names with either kind of slash. The name becomes a path
    // below the registry, so such a name would reach the registry folder itself or a place outside
    // it.
    for (const QString &name : {QString(),
                                QStringLiteral(""),
                                QStringLiteral(".."),
                                QStringLiteral("../x"),
                                QStringLiteral("a/b"),
                                QStringLiteral("a\\b")}) {
        SCOPED_TRACE(name.toStdString());
        // A new capture for each name, so that the message found below was logged for this name
        // and not for an earlier one.
        test::LogCapture log;
        EXPECT_FALSE(History::addProject(QStringLiteral("Evil"), name, QStringLiteral("42"), 1.3));
        EXPECT_NE(log.text().find(" COULD NOT REWRITE THE PROJECT FILE BECAUSE "), std::string::npos);
        EXPECT_FALSE(History::changeProjectLabID(name, QStringLiteral("7")));
        EXPECT_FALSE(History::removeProject(name));
    }
    // This is where "../x" would have ended up, one level above the registry folder.
    EXPECT_FALSE(QFileInfo::exists(pathInHome(QStringLiteral("Orvella/Projects/x"))));
    EXPECT_EQ(QDir(pathInHome(Registry)).entryList(QDir::Files), QStringList{Folder});
    EXPECT_EQ(fileBytes(registryFile(Folder)), "Wedding|-|-|42|-|-|");
}

TEST_F(OrvellaHistoryTest, ChangeProjectLabIdKeepsTheOtherFields)
{
    // Only the second field may change. The name, the version and the marker have to come back
    // byte for byte, and the short form below must not gain a version.
    writeEntry(Folder, "Restored|-|-|997421|-|-|1.3|-|-|1.1|-|-|");
    ASSERT_TRUE(History::changeProjectLabID(Folder, QStringLiteral("42")));
    EXPECT_EQ(fileBytes(registryFile(Folder)), "Restored|-|-|42|-|-|1.3|-|-|1.1|-|-|");

    writeEntry(Folder, "Old|-|-|997421|-|-|");
    ASSERT_TRUE(History::changeProjectLabID(Folder, QStringLiteral("42")));
    EXPECT_EQ(fileBytes(registryFile(Folder)), "Old|-|-|42|-|-|");

    // A line without a lab id, and a missing file, are left as they are.
    writeEntry(Folder, "Broken");
    test::LogCapture log;
    EXPECT_FALSE(History::changeProjectLabID(Folder, QStringLiteral("42")));
    EXPECT_EQ(fileBytes(registryFile(Folder)), "Broken");
    EXPECT_FALSE(History::changeProjectLabID(QStringLiteral("01012000000000"), QStringLiteral("42")));
    // The failed change must not create the file it could not find.
    EXPECT_FALSE(QFileInfo::exists(registryFile(QStringLiteral("01012000000000"))));
    EXPECT_NE(log.text().find(" COULD NOT CHANGE THE LAB ID OF THE PROJECT FILE "), std::string::npos);
}

TEST_F(OrvellaHistoryTest, RemoveProjectDeletesTheEntryFileOrFolder)
{
    writeEntry(Folder, "Wedding|-|-|42|-|-|");
    // An entry may also be a folder. This one has a file in it, so removing it has to take its
    // contents along.
    writeEntry(QStringLiteral("01012024000001/inside"), "x");
    writeEntry(QStringLiteral("01012024000002"), "Other|-|-|42|-|-|");

    EXPECT_TRUE(History::removeProject(Folder));
    EXPECT_TRUE(History::removeProject(QStringLiteral("01012024000001")));
    EXPECT_FALSE(History::removeProject(QStringLiteral("01012024000009")));
    // Folders are listed as well as files, so a leftover folder of the removed entry would be
    // noticed.
    EXPECT_EQ(QDir(pathInHome(Registry)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"01012024000002"});
}

TEST_F(OrvellaHistoryTest, TheRemoteSearchStartsWithTheFirstListenerAndTellsEachComputer)
{
    // The three hosts stand for the three results: studio2 has an entry of lab 42, studio3 only
    // one of lab 7, and nothing is written below the mount root for "offline", so its folder does
    // not exist.
    addRemoteHost(QStringLiteral("studio2"));
    addRemoteHost(QStringLiteral("studio3"));
    addRemoteHost(QStringLiteral("offline"));
    writeRemoteEntry(
        QStringLiteral("studio2"), QStringLiteral("02022024000001"), "Remote|-|-|42|-|-|1.3|-|-|");
    writeRemoteEntry(QStringLiteral("studio3"), QStringLiteral("02022024000002"), "Other lab|-|-|7|-|-|");
    writeEntry(Folder, "Local|-|-|42|-|-|");

    History history({QStringLiteral("42")}, true);
    // No listener yet: nothing searched.
    EXPECT_EQ(history.getProjectIDEntriesMap().keys(), QStringList{Folder});

    RemoteProjectRecorder listener;
    history.addRemoteListener(&listener);
    // Compared with its order: the hosts are told in the order in which they were added.
    const std::vector<std::pair<std::string, int>> expected = {{"studio2", History::ProjectsFound},
                                                               {"studio3", History::NothingTaken},
                                                               {"offline", History::Unreachable}};
    EXPECT_EQ(listener.waitForResults(3), expected);
    // The history keeps a bare pointer and, being declared first, is destroyed after the listener,
    // so the listener has to be taken out before it goes.
    history.removeRemoteListener(&listener);

    const History::EntryMap byFolder = history.getProjectIDEntriesMap();
    ASSERT_EQ(byFolder.keys(), (QStringList{"02022024000001", Folder}));
    const History::Entry &remote = *byFolder.value("02022024000001");
    EXPECT_TRUE(remote.isRemote());
    EXPECT_EQ(remote.getHostName(), "studio2");
    EXPECT_EQ(remote.getHostFolder(), "share");
    EXPECT_EQ(remote.getProjectFile(),
              pathInHome(QStringLiteral("mnt/studio2/share/Projects/02022024000001")));
    // Sorted by name and not by folder; by folder, Remote (0202...) would come before Local
    // (0314...).
    EXPECT_EQ(history.getProjectNames(), (QStringList{"Local", "Remote"}));

    // A history without remote search never searches.
    RemoteProjectRecorder unused;
    History localOnly({QStringLiteral("42")}, false);
    localOnly.addRemoteListener(&unused);
    EXPECT_EQ(localOnly.getProjectIDEntriesMap().keys(), QStringList{Folder});
    EXPECT_EQ(unused.resultCount(), 0u);
}

TEST_F(OrvellaHistoryTest, DroppingTheHistoryEndsTheSearchThread)
{
    // Twenty hosts with fifty entries each, 1000 files in all, give the search enough work to be
    // still running when the history is dropped.
    for (int host = 0; host < 20; ++host) {
        const QString name = QStringLiteral("studio%1").arg(host);
        addRemoteHost(name);
        for (int project = 0; project < 50; ++project)
            writeRemoteEntry(name,
                             QStringLiteral("0202202400%1").arg(project, 4, 10, QLatin1Char('0')),
                             "Remote|-|-|42|-|-|");
    }
    // Counted before the first history is made, so that it stands for the process without a search
    // thread.
    const int before = threadCount();

    // Never told of a listener: dropping it must not wait for one.
    auto waiting = std::make_unique<History>(QStringList{"42"}, true);
    waiting.reset();
    EXPECT_TRUE(threadCountFallsTo(before)) << threadCount() << " threads instead of " << before;

    RemoteProjectRecorder listener;
    auto history = std::make_unique<History>(QStringList{"42"}, true);
    history->addRemoteListener(&listener);
    history.reset();
    // Read once the history is gone. A larger number at the end of the wait below would mean that
    // a listener was called after the history had been destroyed.
    const size_t toldWhenDropped = listener.resultCount();
    EXPECT_TRUE(threadCountFallsTo(before)) << threadCount() << " threads instead of " << before;
    EXPECT_EQ(listener.resultCount(), toldWhenDropped);

    // A rebuild stops the running search and searches again, in full, for the same listener.
    RemoteProjectRecorder again;
    History rebuilt(QStringList{"42"}, true);
    rebuilt.addRemoteListener(&again);
    rebuilt.buildProjectList(QStringList{"42"});
    const size_t toldBefore = again.resultCount();
    EXPECT_EQ(again.waitForResults(toldBefore + 20).size(), toldBefore + 20);
    // 50 and not 1000: every host has the same fifty folder names, 02022024000000 to
    // 02022024000049, and the map keeps one entry for each name.
    EXPECT_EQ(rebuilt.getProjectIDEntriesMap().size(), 50);
    rebuilt.removeRemoteListener(&again);
}

} // namespace
} // namespace orvella
