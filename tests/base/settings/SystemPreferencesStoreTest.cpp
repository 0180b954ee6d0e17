/*
 * Checks how settings travel between memory and the XML preferences file: what a load accepts,
 * what a save writes, and how the proxy password is kept out of the file. Each fixture test has a
 * temporary home and a credential store in memory, which SystemPreferences shares with the test.
 * Changes stay in memory until a save, and a file written by hand counts only after a reload, so
 * tests go through these steps in that order. Later tests save from several threads at once, and
 * kill a second process while it saves, to show that the file stays whole.
 */
#include "base/settings/SystemPreferences.h"

#include "base/settings/PreferencesFile.h"
#include "base/settings/RemoteHost.h"
#include "base/XmlUtils.h"
#include "base/net/ProxySettings.h"

#include "support/FileFixtures.h"
#include "support/MemoryCredentialStore.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <thread>
#include <vector>

namespace orvella {
namespace {

using SP = SystemPreferences;

// Relative to the temporary home. It must name the file that SystemPreferences itself uses, or the
// tests would write one file and load another.
const char *const StorePrefsFile = "Orvella/System Preferences/Preferences.xml";
// Switches on the endless save loop below. Without it that test skips itself, so an ordinary run
// comes to an end.
const char *const StoreSaveLoopVariable = "ORVELLA_TEST_SAVE_LOOP";
// The same key names the password in the settings and in the credential store.
const QString PasswordKey = QStringLiteral("proxy-server-pass");

int countOf(const QString &text, const QString &part)
{
    return static_cast<int>(text.count(part));
}

class SystemPreferencesStore : public test::TempHomeTest
{
protected:
    // Puts a store in memory in place of the system's keyring, so that a test can inspect it or
    // make it unavailable. It is installed after the base class has set up the home and before a
    // test touches the settings.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_credentials = std::make_shared<test::MemoryCredentialStore>();
        SP::setCredentialStore(m_credentials);
    }

    QString prefsPath() const { return pathInHome(StorePrefsFile); }

    // A settings file whose root holds the elements.
    void writePrefs(const QByteArray &elements) const
    {
        // The elements go in as they are, so a caller must escape special characters itself. The
        // settings in memory do not change until the next reload.
        writeFile(StorePrefsFile,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<System-Preference>" + elements
                      + "</System-Preference>\n");
    }

    // What loading the file logged.
    QString loadLogging()
    {
        // The capture must start before the load, whose messages go to standard output. GoogleTest
        // allows one such capture at a time, so a caller must not have its own open.
        testing::internal::CaptureStdout();
        SP::reloadPrefs();
        return QString::fromStdString(testing::internal::GetCapturedStdout());
    }

    // Gives the names in document order and keeps duplicates, because the save test checks both.
    // Text and comments between the elements are passed over.
    std::vector<QString> rootChildren() const
    {
        std::vector<QString> names;
        const auto document = XmlUtils::getDocument(prefsPath());
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns one. The test is marked as failed and the caller gets an empty list.
        EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
        if (!document)
            return names;
        EXPECT_STREQ(document.value()->document_element().name(), "System-Preference");
        for (const pugi::xml_node &child : document.value()->document_element().children()) {
            if (child.type() == pugi::node_element)
                names.push_back(XmlUtils::toQString(child.name()));
        }
        return names;
    }

    // Reads the file and not the settings in memory. An unreadable file gives a marker text, so
    // that it cannot be taken for a missing key, which gives null.
    QString fileValue(const QString &key) const
    {
        const auto document = XmlUtils::getDocument(prefsPath());
        return document ? XmlUtils::getNodeValue(*document.value(), key) : QString("<unreadable>");
    }

    std::shared_ptr<test::MemoryCredentialStore> m_credentials;
};

TEST_F(SystemPreferencesStore, TheFirstUseOfAFreshHomeLeavesAFileWithoutSettingsAndReadsItSilently)
{
    // One capture covers both the first use, which creates the file, and the reload, which reads
    // it back, so a complaint from either would be seen.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(SP::getPreference("thumb-size").isNull());
    EXPECT_TRUE(SP::getPreference("studio-name").isNull());
    SP::reloadPrefs();
    EXPECT_TRUE(SP::getPreference("studio-name").isNull());
    const QString logged = QString::fromStdString(testing::internal::GetCapturedStdout());

    EXPECT_TRUE(QFileInfo(prefsPath()).isFile());
    EXPECT_TRUE(rootChildren().empty());
    // A second parser has the last word on whether the file is well-formed. The xmllint tool must
    // be installed for this.
    const test::OutsideToolRun lint = test::runOutsideTool("xmllint", {"--noout", prefsPath()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    // A settings document without settings: read, it says nothing.
    EXPECT_EQ(countOf(logged, "Invalid systems prefs xml file!"), 0) << logged.toStdString();
    EXPECT_FALSE(ProxySettings::current().isSet());

    // A file without settings must be a normal starting point, so a first save on top of it has to
    // work.
    SP::putPreference("studio-name", "Studio");
    ASSERT_TRUE(SP::saveSystemPreferences());
    EXPECT_EQ(fileValue("studio-name"), "Studio");
}

TEST_F(SystemPreferencesStore, ASaveWritesOneWholeDocumentThatXmllintAccepts)
{
    // The value contains the characters that XML must escape, so it tests the escaping on the way
    // out and the decoding on the way back.
    SP::putPreference("studio-name", "Smith & Sons <Portraits>");
    SP::saveSystemPreferences();

    const QByteArray bytes = test::contentsOf(prefsPath());
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
        << bytes.left(60).toStdString();
    const test::OutsideToolRun lint = test::runOutsideTool("xmllint", {"--noout", prefsPath()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    const std::vector<QString> names = rootChildren();
    // One setting was put, yet at least 85 elements are expected: a save also writes elements for
    // settings that have no value.
    ASSERT_GE(names.size(), 85u);
    EXPECT_EQ(names.front(), "light-table-image-names");
    // The last three elements must be the lists, in this order.
    const std::vector<QString> lists(names.end() - 3, names.end());
    EXPECT_EQ(lists, (std::vector<QString>{"remote-hosts", "music-files", "get-default-group-names"}));
    // The program's own keys come after the file format's last key, before the lists.
    const auto last = std::find(names.begin(), names.end(), "was-user-created-with-new-registration-process");
    ASSERT_NE(last, names.end());
    // The search runs from the last key of the file format up to the three lists. std::find
    // returns the end of its range when it finds nothing, so the comparison is with that end and
    // not with the end of the vector.
    EXPECT_NE(std::find(last, names.end() - 3, "remote-mount-root"), names.end() - 3);
    // An element written twice is more than untidy: a key found twice in the file reads as absent,
    // as the next test shows, so the setting would be lost.
    QSet<QString> seen;
    for (const QString &name : names) {
        EXPECT_FALSE(seen.contains(name)) << "written twice: " << name.toStdString();
        seen.insert(name);
    }

    EXPECT_EQ(fileValue("studio-name"), "Smith & Sons <Portraits>");
    SP::reloadPrefs();
    EXPECT_EQ(SP::getPreference("studio-name"), "Smith & Sons <Portraits>");
}

TEST_F(SystemPreferencesStore, ReadsAKeyFromTheOneElementOfItsNameAnywhereInTheFile)
{
    // A key is found at any depth, but it must occur once. Two occurrences give null rather than
    // the first value. Text counts only when it comes first in the element, and blanks are kept as
    // they are.
    const struct
    {
        const char *name;
        QByteArray elements;
        QString expected; // null: absent
    } cases[] = {
        {"a plain element", "<studio-name>Studio</studio-name>", "Studio"},
        {"nested deeper", "<extra><studio-name>Deep</studio-name></extra>", "Deep"},
        {"written twice, at different depths",
         "<studio-name>A</studio-name><x><studio-name>B</studio-name></x>",
         QString()},
        {"an empty element", "<studio-name></studio-name>", QString()},
        {"an element first", "<studio-name><b/>text</studio-name>", QString()},
        {"only blanks", "<studio-name>   </studio-name>", "   "},
        {"an unknown key is not read", "<unknown-key>1</unknown-key>", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writePrefs(c.elements);
        const QString logged = loadLogging();
        // None of these oddities makes the file invalid, so none may be logged.
        EXPECT_TRUE(logged.isEmpty()) << logged.toStdString();
        // The third row expects null after two rows that read a value, so a reload must also clear
        // what the previous file set. Qt compares null and empty strings as equal, so an empty
        // string would pass as well.
        EXPECT_EQ(SP::getPreference("studio-name"), c.expected);
        EXPECT_TRUE(SP::getPreference("unknown-key").isNull());
    }
}

TEST_F(SystemPreferencesStore, AFileThatDoesNotParseLeavesEverySettingAtItsDefault)
{
    // The second file holds a complete studio-name before it breaks off. That value must not be
    // used either, since a file loads as a whole or not at all.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", "<System-Preference><studio-name>Studio</studio-name><remote-hosts>"},
        {"not XML", "studio-name=Studio"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written directly, because writePrefs would wrap the bytes in a well-formed document.
        writeFile(StorePrefsFile, c.bytes);
        const QString logged = loadLogging();
        EXPECT_EQ(countOf(logged, "Invalid systems prefs xml file!: " + prefsPath()), 1)
            << logged.toStdString();
        EXPECT_TRUE(SP::getPreference("studio-name").isNull());
        EXPECT_TRUE(SP::getRemoteHosts().isEmpty());
    }
}

TEST_F(SystemPreferencesStore, AMalformedListEntryIsSkippedAndTheRestLoads)
{
    // The password must be in the store before the load, which looks it up there when the file has
    // none.
    m_credentials->writePassword(PasswordKey, "s3cret");
    writePrefs("<proxy-server-address>proxy.lan</proxy-server-address>"
               "<proxy-server-port>3128</proxy-server-port>"
               "<proxy-server-user>ann</proxy-server-user>"
               "<remote-hosts>"
               "<host><host-name>studio-a</host-name><host-folder>Share/A</host-folder></host>"
               "<host><host-name>no-folder</host-name></host>"
               "<host><host-name></host-name><host-folder>Share/Empty</host-folder></host>"
               "<host><host-name>studio-c</host-name><host-folder>Share/C</host-folder></host>"
               "</remote-hosts>"
               "<music-files>"
               "<file><file-name>a.mp3</file-name></file>"
               "<file><file-name>b.mp3</file-name><file-path>/music/b.mp3</file-path></file>"
               "</music-files>"
               "<get-default-group-names><group>Ceremony</group><group/><group>Party</group>"
               "</get-default-group-names>");

    const QString logged = loadLogging();

    // One line for each bad entry: the host without a folder, the host with an empty name, the
    // music file without a path and the empty group make four.
    EXPECT_EQ(countOf(logged, "Invalid systems prefs xml file!: " + prefsPath()), 4) << logged.toStdString();
    const QList<RemoteHost> hosts = SP::getRemoteHosts();
    ASSERT_EQ(hosts.size(), 2);
    EXPECT_EQ(hosts[0], RemoteHost("studio-a", "Share/A"));
    EXPECT_EQ(hosts[1], RemoteHost("studio-c", "Share/C"));
    // The list holds full paths, so an entry with just a file name cannot be used.
    EXPECT_EQ(SP::getMusicFiles(), QStringList{"/music/b.mp3"});
    EXPECT_EQ(SP::getDefaultGroupNames(), (QStringList{"Ceremony", "Party"}));
    // The password lookup and the proxy set-up still ran.
    EXPECT_EQ(SP::getPreference(PasswordKey), "s3cret");
    const ProxySettings proxy = ProxySettings::current();
    EXPECT_EQ(proxy.host(), "proxy.lan");
    EXPECT_EQ(proxy.port(), "3128");
    EXPECT_EQ(proxy.user(), "ann");
    EXPECT_EQ(proxy.password(), "s3cret");

    // The next save writes back every entry that was read.
    SP::saveSystemPreferences();
    SP::reloadPrefs();
    // The two hosts that were read come back after a save and a reload, in the same order.
    EXPECT_EQ(SP::getRemoteHosts(), hosts);
    EXPECT_EQ(SP::getDefaultGroupNames(), (QStringList{"Ceremony", "Party"}));
}

TEST_F(SystemPreferencesStore, DefaultGroupNamesKeepTheirOrder)
{
    writePrefs("<get-default-group-names><group>A</group><group>B</group></get-default-group-names>");
    SP::reloadPrefs();
    EXPECT_EQ(SP::getDefaultGroupNames(), (QStringList{"A", "B"}));

    SP::addDefaultGroupName("C");
    EXPECT_EQ(SP::getDefaultGroupNames(), (QStringList{"A", "B", "C"}));

    // The name A is in the list twice on purpose. Removing it takes out just the first one, so A,
    // B, A, C becomes B, A, C.
    SP::setDefaultGroupNames({"A", "B", "A", "C"});
    SP::removeDefaultGroupName("A");
    EXPECT_EQ(SP::getDefaultGroupNames(), (QStringList{"B", "A", "C"}));
    // Removing a name that is not in the list changes nothing.
    SP::removeDefaultGroupName("missing");
    EXPECT_EQ(SP::getDefaultGroupNames(), (QStringList{"B", "A", "C"}));

    SP::saveSystemPreferences();
    QStringList inFile;
    const auto document = XmlUtils::getDocument(prefsPath());
    ASSERT_TRUE(document.ok());
    // Looks at the order of the elements in the file itself, before the reload, so that a wrong
    // order cannot be put right by the reading side.
    for (const pugi::xml_node &group :
         document.value()->document_element().child("get-default-group-names").children("group"))
        inFile.append(XmlUtils::getNodeValue(group));
    EXPECT_EQ(inFile, (QStringList{"B", "A", "C"}));
    SP::reloadPrefs();
    EXPECT_EQ(SP::getDefaultGroupNames(), (QStringList{"B", "A", "C"}));
}

TEST_F(SystemPreferencesStore, RemoteHostsAndMusicFilesAreListsOfTheirOwn)
{
    // A list may hold the same host twice, and removing takes the first equal entry. One, Two, One
    // becomes Two, One, which shows that the later entry was the one kept.
    SP::addRemoteHost(RemoteHost("studio", "Share/One"));
    SP::addRemoteHost(RemoteHost("studio", "Share/Two"));
    SP::addRemoteHost(RemoteHost("studio", "Share/One"));
    // The same name with another folder is another computer.
    SP::removeRemoteHost(RemoteHost("studio", "Share/One"));
    EXPECT_EQ(SP::getRemoteHosts(),
              (QList<RemoteHost>{RemoteHost("studio", "Share/Two"), RemoteHost("studio", "Share/One")}));

    const QString music = pathInHome("Music");
    SP::addMusicFile(music + "/one.mp3");
    SP::addMusicFile(music + "/two.mp3");
    SP::addMusicFile(music + "/one.mp3");
    // Music files follow the same rule: one, two, one becomes two, one.
    SP::removeMusicFile(music + "/one.mp3");
    EXPECT_EQ(SP::getMusicFiles(), (QStringList{music + "/two.mp3", music + "/one.mp3"}));

    // The getters hand out copies.
    QStringList copy = SP::getMusicFiles();
    // Emptying the returned list must leave the stored one alone, which still has two entries.
    copy.clear();
    EXPECT_EQ(SP::getMusicFiles().size(), 2);

    SP::saveSystemPreferences();
    const QByteArray bytes = test::contentsOf(prefsPath());
    // The file name written beside the path is the path's last part.
    EXPECT_TRUE(bytes.contains("<file-name>two.mp3</file-name>")) << bytes.toStdString();
    SP::reloadPrefs();
    EXPECT_EQ(SP::getRemoteHosts(),
              (QList<RemoteHost>{RemoteHost("studio", "Share/Two"), RemoteHost("studio", "Share/One")}));
    EXPECT_EQ(SP::getMusicFiles(), (QStringList{music + "/two.mp3", music + "/one.mp3"}));
}

TEST_F(SystemPreferencesStore, TheProxyPasswordLivesInTheCredentialStoreNeverInTheFile)
{
    SP::putPreference("proxy-server-user", "ann");
    SP::putPreference(PasswordKey, "s3cret");
    SP::saveSystemPreferences();

    // Searches the raw bytes, so the password would be found wherever in the file it stood.
    EXPECT_FALSE(test::contentsOf(prefsPath()).contains("s3cret"));
    EXPECT_TRUE(fileValue(PasswordKey).isNull());
    EXPECT_EQ(m_credentials->readPassword(PasswordKey), QString("s3cret"));

    // Since the file does not hold the password, its return after a reload shows that the load
    // asked the credential store.
    SP::reloadPrefs();
    EXPECT_EQ(SP::getPreference(PasswordKey), "s3cret");

    // Saves that do not change the password leave the store alone.
    const int requests = m_credentials->changeRequests();
    SP::saveSystemPreferences();
    SP::saveSystemPreferences();
    EXPECT_EQ(m_credentials->changeRequests(), requests);

    SP::putPreference(PasswordKey, "n3w");
    SP::saveSystemPreferences();
    EXPECT_EQ(m_credentials->readPassword(PasswordKey), QString("n3w"));

    // The removal reaches the credential store with the next save, after which the store has no
    // entry, rather than an empty one.
    SP::removePreference(PasswordKey);
    SP::saveSystemPreferences();
    EXPECT_EQ(m_credentials->readPassword(PasswordKey), std::nullopt);
}

TEST_F(SystemPreferencesStore, AClearTextPasswordMovesToTheCredentialStoreAtTheNextSave)
{
    // A settings file may still carry the password in the clear, and it must be accepted on
    // loading.
    writePrefs("<proxy-server-pass>cl3artext</proxy-server-pass>");
    SP::reloadPrefs();
    EXPECT_EQ(SP::getPreference(PasswordKey), "cl3artext");
    // Loading alone moves nothing. The store stays empty until a save takes the password out of
    // the file and puts it there.
    EXPECT_EQ(m_credentials->readPassword(PasswordKey), std::nullopt);

    SP::saveSystemPreferences();

    EXPECT_FALSE(test::contentsOf(prefsPath()).contains("cl3artext"));
    EXPECT_EQ(m_credentials->readPassword(PasswordKey), QString("cl3artext"));
    // The file no longer has the password, so this value can come only from the store.
    SP::reloadPrefs();
    EXPECT_EQ(SP::getPreference(PasswordKey), "cl3artext");
}

TEST_F(SystemPreferencesStore, WithoutAKeyringThePasswordStaysInMemoryWithOneLogLine)
{
    // Must come before the save, which is where the password would be handed over.
    m_credentials->setAvailable(false);
    SP::putPreference(PasswordKey, "s3cret");

    testing::internal::CaptureStdout();
    // The second save meets the same problem, and the count below shows that it does not log it
    // again.
    SP::saveSystemPreferences();
    SP::saveSystemPreferences();
    const QString logged = QString::fromStdString(testing::internal::GetCapturedStdout());

    EXPECT_EQ(countOf(logged, "could not be stored"), 1) << logged.toStdString();
    EXPECT_FALSE(logged.contains("s3cret"));
    EXPECT_FALSE(test::contentsOf(prefsPath()).contains("s3cret"));
    // The password stays usable for this run, although it was neither stored nor written to the
    // file.
    EXPECT_EQ(SP::getPreference(PasswordKey), "s3cret");
}

TEST_F(SystemPreferencesStore, TheProxyIsSetUpFromAFileThatGivesHostAndPort)
{
    // A proxy needs both host and port, and with one of them missing no proxy is set at all. A
    // login needs both user and password, so ann without a password leaves both blank.
    const struct
    {
        const char *name;
        QByteArray elements;
        QString storedPassword; // in the credential store; null for none
        ProxySettings expected;
    } cases[] = {
        {"host, port and login",
         "<proxy-server-address>proxy.lan</proxy-server-address><proxy-server-port>3128</proxy-server-port>"
         "<proxy-server-user>ann</proxy-server-user><proxy-server-pass>pw</proxy-server-pass>",
         QString(),
         ProxySettings("proxy.lan", "3128", "ann", "pw")},
        {"the password from the credential store",
         "<proxy-server-address>proxy.lan</proxy-server-address><proxy-server-port>3128</proxy-server-port>"
         "<proxy-server-user>ann</proxy-server-user>",
         "kept",
         ProxySettings("proxy.lan", "3128", "ann", "kept")},
        {"a user without a password logs in as nobody",
         "<proxy-server-address>proxy.lan</proxy-server-address><proxy-server-port>3128</proxy-server-port>"
         "<proxy-server-user>ann</proxy-server-user>",
         QString(),
         ProxySettings("proxy.lan", "3128", "", "")},
        {"no port", "<proxy-server-address>proxy.lan</proxy-server-address>", QString(), ProxySettings()},
        {"no host", "<proxy-server-port>3128</proxy-server-port>", QString(), ProxySettings()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row, so that the password kept by one row does not log in the next.
        auto credentials = std::make_shared<test::MemoryCredentialStore>();
        if (!c.storedPassword.isNull())
            credentials->writePassword(PasswordKey, c.storedPassword);
        SP::setCredentialStore(credentials);
        // Clears the proxy of the row before. The rows that expect none would otherwise be
        // comparing with old settings.
        ProxySettings::setCurrent(ProxySettings());
        writePrefs(c.elements);

        // The load itself sets up the proxy, so no further call is needed before reading it.
        SP::reloadPrefs();

        const ProxySettings proxy = ProxySettings::current();
        EXPECT_EQ(proxy.host(), c.expected.host());
        EXPECT_EQ(proxy.port(), c.expected.port());
        EXPECT_EQ(proxy.user(), c.expected.user());
        EXPECT_EQ(proxy.password(), c.expected.password());
    }
}

TEST_F(SystemPreferencesStore, ASaveRecreatesADeletedSettingsFolder)
{
    SP::putPreference("studio-name", "Studio");
    SP::saveSystemPreferences();
    ASSERT_TRUE(QDir(pathInHome("Orvella/System Preferences")).removeRecursively());

    // No setting has changed since the last save, so a save must write the file even then and make
    // the missing folder first.
    SP::saveSystemPreferences();

    EXPECT_EQ(fileValue("studio-name"), "Studio");
}

TEST_F(SystemPreferencesStore, ConcurrentFirstUseWaitsForTheLoad)
{
    // Written before the threads start, so there is something to load and a value that a thread
    // could miss.
    writePrefs("<studio-name>Studio</studio-name>");

    constexpr int threadCount = 8;
    std::latch start(threadCount);
    // Each thread writes to its own element, and the vector does not grow, so no lock is needed.
    std::vector<QString> seen(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            // Releases the eight threads together. One that went ahead while another was still
            // loading would read null instead of Studio.
            start.arrive_and_wait();
            seen[t] = SP::getPreference("studio-name");
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const QString &value : seen)
        EXPECT_EQ(value, "Studio");
}

TEST_F(SystemPreferencesStore, EightThreadsSavingAtOnceLeaveOneWholeDocument)
{
    constexpr int threadCount = 8;
    constexpr int savesEach = 10;
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // The counter t is captured by value because the loop goes on changing it while earlier
        // threads run.
        threads.emplace_back([&start, t] {
            start.arrive_and_wait();
            for (int save = 0; save < savesEach; ++save) {
                SP::putPreference("studio-name", QStringLiteral("thread %1 save %2").arg(t).arg(save));
                // Thread and save number make each path different, so the 80 additions can be
                // counted afterwards.
                SP::addMusicFile(QStringLiteral("/music/%1-%2.mp3").arg(t).arg(save));
                SP::saveSystemPreferences();
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    const test::OutsideToolRun lint = test::runOutsideTool("xmllint", {"--noout", prefsPath()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    SP::reloadPrefs();
    // The last save began after every thread's last change.
    EXPECT_EQ(SP::getMusicFiles().size(), threadCount * savesEach);
    // Which thread comes last is left to chance, but the last value put must be some thread's
    // tenth one, so it ends in save 9.
    EXPECT_TRUE(SP::getPreference("studio-name").endsWith(QStringLiteral("save %1").arg(savesEach - 1)));
}

// Runs only as the child process of the test below: saves in a loop until it is killed.
TEST(SystemPreferencesSaveLoop, SavesUntilKilled)
{
    if (qEnvironmentVariableIsEmpty(StoreSaveLoopVariable))
        GTEST_SKIP() << "the child of AProcessKilledWhileSavingLeavesTheOldOrTheNewFile";
    // The parent has set HOME to its temporary folder, so this process saves to the parent's
    // settings file. It gets a store in memory to keep away from the system's keyring.
    SP::resetForTests();
    SP::setCredentialStore(std::make_shared<test::MemoryCredentialStore>());
    // A large value makes each write take long enough for the kill to land inside one.
    const QString filler(200000, QLatin1Char('x'));
    // The loop has no end of its own: the parent's kill stops it.
    for (int save = 0;; ++save) {
        SP::putPreference("studio-name", QStringLiteral("save %1 ").arg(save) + filler);
        SP::saveSystemPreferences();
    }
}

TEST_F(SystemPreferencesStore, AProcessKilledWhileSavingLeavesTheOldOrTheNewFile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", homePath());
    environment.insert(StoreSaveLoopVariable, "1");
    const QDir settings(QFileInfo(prefsPath()).path());
    // Counts hidden files too, so that a temporary whose name starts with a dot is not missed.
    const auto temporaries = [&settings] {
        return settings.entryList({QStringLiteral("*.orvella-tmp-*")}, QDir::Files | QDir::Hidden);
    };
    int leftBehind = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // Puts back a known short value in each round, since the previous child has written its
        // own.
        SP::putPreference("studio-name", "before");
        SP::saveSystemPreferences();
        // The reference for the clean-up check at the end of the round, so it must be taken before
        // the child starts.
        const QStringList files = settings.entryList(QDir::Files | QDir::Hidden);
        const std::size_t elementCount = rootChildren().size();
        // The child's first value is more than 200000 characters longer than the one saved here,
        // so the size changes as soon as the file is replaced.
        const qint64 sizeBefore = QFileInfo(prefsPath()).size();

        QProcess child;
        child.setProcessEnvironment(environment);
        child.setStandardOutputFile(QProcess::nullDevice());
        // The child is this same test program, limited to the save loop. Without the filter it
        // would run this test as well and start children of its own.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SystemPreferencesSaveLoop.*"});
        ASSERT_TRUE(child.waitForStarted(10000));

        // Killed the moment the file first changes (a writer that is not atomic is caught with its
        // file half written), or the moment a save's temporary is there.
        const bool atTemporary = round % 2 == 1;
        // Odd rounds wait for a temporary, even rounds for a change in size. The loop looks again
        // without a pause, because a temporary exists only briefly, and it gives up after 60
        // seconds or when the child is no longer running.
        const QDeadlineTimer deadline(60000);
        bool changed = false;
        while (!changed && !deadline.hasExpired() && child.state() == QProcess::Running)
            changed = atTemporary ? !temporaries().isEmpty() : QFileInfo(prefsPath()).size() != sizeBefore;
        // On Unix this is a signal that a process cannot handle, so the child has no chance to
        // clean up.
        child.kill();
        child.waitForFinished(10000);
        // Checked after the kill and not before, because a failed ASSERT leaves the test at once
        // and the child must not be left saving.
        ASSERT_TRUE(changed) << "the child did not save in time";

        // A half-written file would fail to parse or have fewer elements. Old and new file have
        // the same number, as the child changes one value and adds no key.
        EXPECT_EQ(rootChildren().size(), elementCount);
        const QString studio = fileValue("studio-name");
        EXPECT_TRUE(studio == "before" || studio.startsWith("save ")) << studio.left(40).toStdString();

        // The next start leaves no temporary, and only them goes.
        leftBehind += int(temporaries().size());
        // Called after the leftovers have been counted, as it deletes them. The folder must then
        // hold the same files as before the child ran.
        PreferencesFile::removeLeftovers();
        EXPECT_EQ(settings.entryList(QDir::Files | QDir::Hidden), files);
    }
    // Guards against an empty success: if no kill in the ten rounds left a temporary, the clean-up
    // was never put to the test.
    EXPECT_GT(leftBehind, 0) << "no kill left a temporary to remove";
}

} // namespace
} // namespace orvella
