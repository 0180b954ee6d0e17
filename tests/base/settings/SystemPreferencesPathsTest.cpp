/*
 * Checks which folders and files the program uses, by calling DataHome against a temporary home
 * folder and comparing both the returned path and what is then on disk. The fixture first gives
 * the launcher's environment variables null values, and a test that needs one sets it for a
 * limited scope. The current lab, the current host and the platform facts are shared by the whole
 * process, so tests set them before asking for a path. Asking can itself create a folder, which
 * makes the order of calls and disk checks matter. The upload clean-up test also runs a second
 * process in the same home, to leave behind what a crash leaves.
 */
#include "base/settings/SystemPreferences.h"
#include "base/settings/DataHome.h"
#include "base/settings/StudioPreferences.h"
#include "base/settings/SystemPlatform.h"

#include "base/AppState.h"
#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"
#include "lab/OrvelLab.h"
#include "base/settings/PlatformFacts.h"

#include "support/FileFixtures.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHomeTest.h"
#include "support/TestProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace orvella {
namespace {

using SP = SystemPreferences;

using test::ScopedEnvironment;

class SystemPreferencesPaths : public test::TempHomeTest
{
protected:
    // The base class goes first because it provides the temporary home that the tests build their
    // paths on. The variables are then overridden with null strings, so that a value from the
    // surrounding shell cannot change a result. In this state the installation test gets the
    // working folder and a null application name.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_install = std::make_unique<ScopedEnvironment>(DataHome::INSTALL_DIR_VARIABLE, QString());
        m_launcherVersion
            = std::make_unique<ScopedEnvironment>(DataHome::NETWORK_LAUNCHER_VERSION_VARIABLE, QString());
        m_launcherCache
            = std::make_unique<ScopedEnvironment>(DataHome::NETWORK_LAUNCHER_CACHE_VARIABLE, QString());
        m_applicationName
            = std::make_unique<ScopedEnvironment>(DataHome::APPLICATION_NAME_VARIABLE, QString());
        m_launcherName = std::make_unique<ScopedEnvironment>(DataHome::LAUNCHER_NAME_VARIABLE, QString());
    }

    QString home(const QString &relative) const { return pathInHome(relative); }

    // The two arguments end up in different paths. With id 5 and name Bright Labs, new folders go
    // below Orvella/Labs/5, while Orvella/Labs/Bright Labs matters for side files that are already
    // there.
    static void useLab(const QString &id, const QString &name)
    {
        makeLabCurrent(std::make_shared<OrvelLab>(id, name));
    }

    // The overrides are held by the fixture, so they last through the test body and end with the
    // fixture object. They are pointers because they can be made only in SetUp, after the base
    // class has done its part.
    std::unique_ptr<ScopedEnvironment> m_install;
    std::unique_ptr<ScopedEnvironment> m_launcherVersion;
    std::unique_ptr<ScopedEnvironment> m_launcherCache;
    std::unique_ptr<ScopedEnvironment> m_applicationName;
    std::unique_ptr<ScopedEnvironment> m_launcherName;
};

TEST_F(SystemPreferencesPaths, TheFixedPathsNameTheHomeFolderAndCreateNothing)
{
    EXPECT_EQ(DataHome::USER_HOME_DIRECTORY(), homePath());
    EXPECT_EQ(DataHome::ORVELLA_HOME_DIRECTORY(), home("Orvella"));
    EXPECT_EQ(DataHome::SYSTEM_PREFERENCES_PATH(), home("Orvella/System Preferences"));
    EXPECT_EQ(DataHome::SYSTEM_WEB_BILLING_PATH(), home("Orvella/Web Billing"));
    EXPECT_EQ(DataHome::SYSTEM_PRICE_LIST_PATH(), home("Orvella/Price Lists"));
    EXPECT_EQ(DataHome::SYSTEM_ALBUM_COMPANIES_PATH(), home("Orvella/Albumcompanies"));
    EXPECT_EQ(DataHome::SYSTEM_PROJECTS_PATH(), home("Orvella/Projects"));
    EXPECT_EQ(DataHome::SYSTEM_PROJECT_NAME_FILES_PATH(), home("Orvella/Projects/ProjectNameFiles"));
    EXPECT_EQ(DataHome::SYSTEM_HELP_DIR(), home("Orvella/help"));
    EXPECT_STREQ(DataHome::ORVELLA_BUILD, "5.7.4");
    EXPECT_EQ(DataHome::LOCAL_HOST().getHostName(), "Local Computer");
    EXPECT_EQ(DataHome::LOCAL_HOST().getHostFolder(), home("Orvella"));
    // This has to come after the calls above: the home folder is still empty, so naming these
    // paths makes no folder. The getters tested further down, such as getOrvellaHome, do create
    // what they name.
    EXPECT_TRUE(test::namesIn(homePath()).isEmpty());

    // These four read the real platform of the test run, with no override in place, so they expect
    // a system that is not a Mac.
    EXPECT_FALSE(SystemPlatform::isMac());
    EXPECT_FALSE(SystemPlatform::isV3());
    EXPECT_FALSE(SystemPlatform::getOS().isEmpty());
    EXPECT_FALSE(SystemPlatform::getRuntimeVersion().isEmpty());
}

TEST_F(SystemPreferencesPaths, TheMacFlagsFollowTheOperatingSystem)
{
    // A version flag needs both the system name and the version to fit. Linux with 10.4.0 sets
    // none, and Mac OS X 10.6.8 sets isMac but none of the three version flags. A version without
    // a third part counts too: 10.3 sets isMac103.
    const struct
    {
        const char *os;
        const char *version;
        bool mac, mac102, mac103, mac104;
    } cases[] = {
        {"Mac OS X", "10.4.11", true, false, false, true},
        {"Mac OS X", "10.2.8", true, true, false, false},
        {"Mac OS X", "10.3", true, false, true, false},
        {"Mac OS X", "10.6.8", true, false, false, false},
        {"Linux", "10.4.0", false, false, false, false},
        {"Windows XP", "5.1", false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.os) + " " + c.version);
        // The system name and version are passed in rather than taken from the running system, so
        // the Mac rows can be checked on any platform.
        const PlatformFacts facts(homePath(), c.os, c.version, "6.4.2", "x86_64");
        EXPECT_EQ(facts.isMac(), c.mac);
        EXPECT_EQ(facts.isMac102(), c.mac102);
        EXPECT_EQ(facts.isMac103(), c.mac103);
        EXPECT_EQ(facts.isMac104(), c.mac104);
    }
}

TEST_F(SystemPreferencesPaths, AScopedOverrideStandsInForThePlatformUntilItGoes)
{
    // The test proves something only if the real platform is not a Mac, so it stops here when it
    // is.
    ASSERT_FALSE(SystemPlatform::isMac());
    {
        // The override ends with the enclosing block, which is why the last check stands outside
        // it. Reloading the preferences inside the block must not bring the real facts back early.
        const PlatformFacts::ScopedOverride mac(PlatformFacts(homePath(), "Mac OS X", "10.4.11", "6.4.2", "x86_64"));
        EXPECT_TRUE(SystemPlatform::isMac());
        EXPECT_TRUE(SystemPlatform::isMac104());
        SP::reloadPrefs();
        EXPECT_TRUE(SystemPlatform::isMac()) << "also when the facts are read again";
    }
    EXPECT_FALSE(SystemPlatform::isMac());
}

TEST_F(SystemPreferencesPaths, TheLocalDataHomeIsMadeOnceInTheHomeFolder)
{
    // Unlike ORVELLA_HOME_DIRECTORY, this call creates the folder. The second call finds it and
    // gives the same path, and the exact listing at the end shows that no second folder was made
    // beside it.
    EXPECT_EQ(DataHome::getOrvellaHome(), home("Orvella"));
    EXPECT_TRUE(QFileInfo(home("Orvella")).isDir());
    EXPECT_EQ(DataHome::getOrvellaHome(), home("Orvella"));
    EXPECT_EQ(test::namesIn(homePath()), QStringList{"Orvella"});
}

TEST_F(SystemPreferencesPaths, AnExistingLowerCaseDataHomeIsUsedInstead)
{
    // The folder must exist before the first call, since that call would otherwise create the
    // capitalised one. The two spellings are different folders only where the file system
    // distinguishes case.
    ASSERT_TRUE(QDir().mkpath(home("orvella")));

    EXPECT_EQ(DataHome::getOrvellaHome(), home("orvella"));
    EXPECT_EQ(DataHome::getProjectDirectory(), home("orvella/Projects"));
    // The local-only files keep the fixed spelling.
    EXPECT_EQ(DataHome::getSystemPrefFile(), home("Orvella/System Preferences/Preferences.xml"));
}

TEST_F(SystemPreferencesPaths, EveryFolderOfTheLayoutIsMadeWhereItBelongs)
{
    // The lab must be current before the table runs, because its id 5 is part of several expected
    // paths.
    useLab("5", "Bright Labs");
    const struct
    {
        const char *name;
        // Holds plain functions as well as lambdas. A function pointer does not carry default
        // arguments, so calling getLabDigitalTemplateDir without an argument needs a lambda, as do
        // the calls that pass a lab id or a location name.
        std::function<QString()> folder;
        // The path is relative to the temporary home. The lab's templates have two places that
        // must not be mixed up: getLabDigitalTemplateDir answers Labs/LID5_Templates, while the
        // location lab-templates-dir answers Labs/5/LID5_Templates.
        const char *expected;
    } cases[] = {
        {"labs", DataHome::getOrvellaLabDirs, "Orvella/Labs"},
        {"standard catalogues", DataHome::getLabLiteLabsDirectory, "Orvella/Labs/StandardLabCatalogs"},
        {"lab settings", DataHome::getLabSettingsFolder, "Orvella/Labs/5"},
        {"album companies", DataHome::getAlbumCompaniesProgramDirectory, "Orvella/Labs/5/AlbumCompanies"},
        {"lab templates", [] { return DataHome::getLabDigitalTemplateDir(); }, "Orvella/Labs/LID5_Templates"},
        {"another lab's templates",
         [] { return DataHome::getLabDigitalTemplateDir("7"); },
         "Orvella/Labs/LID7_Templates"},
        {"price lists", DataHome::getPriceListDirectory, "Orvella/Price Lists"},
        {"packages", DataHome::getPackageDirectory, "Orvella/Packages"},
        {"projects", DataHome::getProjectDirectory, "Orvella/Projects"},
        {"project names", DataHome::getProjectNameFileDirectory, "Orvella/Projects/ProjectNameFiles"},
        {"billing keys", DataHome::getWebBillingPKDir, "Orvella/Web Billing/pk_storage"},
        {"card data", DataHome::getWebBillingCDataDir, "Orvella/Web Billing/cdata_storage"},
        {"template library", DataHome::getDigitalTemplateDir, "Orvella/Digital Templates"},
        {"location album-co-dir",
         [] { return DataHome::getSystemLocation("album-co-dir"); },
         "Orvella/Labs/5/AlbumCompanies"},
        {"location resource-dir",
         [] { return DataHome::getSystemLocation("resource-dir"); },
         "Orvella/Labs/5/resources"},
        {"location help-dir", [] { return DataHome::getSystemLocation("help-dir"); }, "Orvella/help"},
        {"location lab-lite-dir",
         [] { return DataHome::getSystemLocation("lab-lite-dir"); },
         "Orvella/Labs/StandardLabCatalogs"},
        {"location lab-templates-dir",
         [] { return DataHome::getSystemLocation("lab-templates-dir"); },
         "Orvella/Labs/5/LID5_Templates"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The call comes before the disk check because it is what makes the folder. The rows share
        // one home, so a row that repeats a folder, such as album-co-dir after album companies,
        // tests the path but not the creation.
        EXPECT_EQ(c.folder(), home(c.expected));
        EXPECT_TRUE(QFileInfo(home(c.expected)).isDir());
    }
}

TEST_F(SystemPreferencesPaths, FilesAreNamedAndTheirFoldersMadeAndTheSettingsFileHoldsNoSettings)
{
    useLab("5", "Bright Labs");
    const struct
    {
        const char *name;
        std::function<QString()> file;
        const char *expected;
        // Asking for the settings file also creates it. For the other three files just the parent
        // folder is made, and the file itself is left to whoever writes it.
        bool fileExists;
    } cases[] = {
        {"settings", DataHome::getSystemPrefFile, "Orvella/System Preferences/Preferences.xml", true},
        {"billing", DataHome::getWebBillingFile, "Orvella/Web Billing/WebBilling.xml", false},
        {"size correlations",
         DataHome::getLabAlbumSizeCorrelationsFile,
         "Orvella/Labs/5/SizeCorrelations",
         false},
        {"do-not-order list",
         DataHome::getLabAlbumDoNotOrderSizeFile,
         "Orvella/Labs/5/DoNotOrderList",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = home(c.expected);
        EXPECT_EQ(c.file(), expected);
        // The inner QFileInfo gives the parent folder's path and the outer one looks at that
        // folder on disk.
        EXPECT_TRUE(QFileInfo(QFileInfo(expected).path()).isDir());
        EXPECT_EQ(QFileInfo::exists(expected), c.fileExists);
        if (c.fileExists) {
            // A settings document without settings, the owner's alone.
            EXPECT_EQ(test::contentsOf(expected), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<System-Preference/>\n");
            // The mask picks out the read and write bits of the group and of others, and the
            // result must be empty. The owner's bits and the execute bits are not compared.
            EXPECT_EQ(QFileInfo(expected).permissions()
                          & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                             | QFileDevice::WriteOther),
                      QFileDevice::Permissions());
        }
    }

    // A side file already in the folder named after the lab is found there.
    writeFile("Orvella/Labs/Bright Labs/SizeCorrelations", "sizes");
    // The folder is chosen for each side file separately. SizeCorrelations exists under Bright
    // Labs and is taken from there, while DoNotOrderList does not and stays under the id 5. The
    // file is written after the table has run, since the size correlations row would otherwise get
    // this path.
    EXPECT_EQ(DataHome::getLabAlbumSizeCorrelationsFile(), home("Orvella/Labs/Bright Labs/SizeCorrelations"));
    EXPECT_EQ(DataHome::getLabAlbumDoNotOrderSizeFile(), home("Orvella/Labs/5/DoNotOrderList"));
}

TEST_F(SystemPreferencesPaths, AProjectFolderHoldsItsFileAndFolders)
{
    // Nothing creates the project folder beforehand, so the first getter in the table has to make
    // it along with its own subfolder.
    const QString project = home("Orvella/Projects/Wedding");
    const struct
    {
        // Serves both as the label of the row and as the expected folder name inside the project.
        const char *name;
        std::function<QString(const QString &)> path;
    } folders[] = {
        {"ImageData", DataHome::getImageDataDir},
        {"thumbs", DataHome::getThumbsDir},
        {"lowres", DataHome::getLowResDir},
        {"size", DataHome::getHighResSizeDir},
        {"event", DataHome::getEventDir},
        {"crop-set", DataHome::getCropSetDir},
    };
    for (const auto &c : folders) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path(project), project + "/" + c.name);
        EXPECT_TRUE(QFileInfo(project + "/" + c.name).isDir());
        // A null project path gives a null result instead of a folder name relative to the working
        // folder.
        EXPECT_TRUE(c.path(QString()).isNull());
    }
    // The project file is named but not created, unlike the subfolders above.
    EXPECT_EQ(DataHome::getProjectFile(project), project + "/project.xml");
    EXPECT_FALSE(QFileInfo::exists(project + "/project.xml"));
}

TEST_F(SystemPreferencesPaths, ARemoteHostsDataHomeIsBelowTheMountRoot)
{
    const QString mountRoot = home("mnt");
    // The mount root must be set before a remote path is asked for, since that path starts with
    // it.
    StudioPreferences::setRemoteMountRoot(mountRoot);
    const RemoteHost studio("studio-pc", "Shared/Orvella");
    DataHome::setCurrentHost(studio);

    EXPECT_TRUE(DataHome::isCurrentHostRemote());
    EXPECT_EQ(DataHome::getCurrentHost(), studio);
    // The readable form shows just the last part of the folder, so Shared/Orvella appears as
    // Orvella.
    EXPECT_EQ(DataHome::getCurrentHost().toString(), "studio-pc: Orvella");
    // The path is the mount root, then the host name, then the host's folder: mnt, studio-pc and
    // Shared/Orvella give mnt/studio-pc/Shared/Orvella. The call also creates the folder.
    EXPECT_EQ(DataHome::getOrvellaHome(), mountRoot + "/studio-pc/Shared/Orvella");
    EXPECT_TRUE(QFileInfo(mountRoot + "/studio-pc/Shared/Orvella").isDir());
    EXPECT_EQ(DataHome::getProjectDirectory(), mountRoot + "/studio-pc/Shared/Orvella/Projects");
    // Only the beginning can be compared, because the last part is a new name on each call.
    EXPECT_TRUE(DataHome::getTempUploadDir().startsWith(mountRoot + "/studio-pc/Shared/Orvella/Uploads/"));
    // The local-only files stay local.
    EXPECT_EQ(DataHome::getSystemPrefFile(), home("Orvella/System Preferences/Preferences.xml"));
    EXPECT_EQ(DataHome::getDigitalTemplateDir(), home("Orvella/Digital Templates"));
    EXPECT_EQ(DataHome::getSystemLocation("help-dir"), home("Orvella/help"));

    // A share mounted elsewhere is stored by its absolute folder, which is its data home.
    const RemoteHost elsewhere("studio3.lan", home("media/studio3"));
    DataHome::setCurrentHost(elsewhere);
    EXPECT_EQ(DataHome::getOrvellaHome(), home("media/studio3"));
    EXPECT_EQ(DataHome::getProjectDirectory(), home("media/studio3/Projects"));

    // Going back to the local host must also bring back the local data home, so nothing of the
    // remote path may stick.
    DataHome::setCurrentHost(DataHome::LOCAL_HOST());
    EXPECT_FALSE(DataHome::isCurrentHostRemote());
    EXPECT_EQ(DataHome::getOrvellaHome(), home("Orvella"));
}

TEST_F(SystemPreferencesPaths, OnlyAHostEqualToTheLocalOneIsLocal)
{
    // Name and folder decide together, and the type of the object does not. A RemoteHost with the
    // local name and the local folder counts as local, while a difference in either one makes the
    // host remote.
    const struct
    {
        const char *name;
        std::function<Host()> host;
        bool remote;
    } cases[] = {
        {"the local host", [] { return DataHome::LOCAL_HOST(); }, false},
        {"a remote record naming the local computer and folder",
         [] { return RemoteHost("Local Computer", DataHome::ORVELLA_HOME_DIRECTORY()); },
         false},
        {"the local name with another folder",
         [] { return RemoteHost("Local Computer", "/elsewhere"); },
         true},
        {"another name with the local folder",
         [] { return RemoteHost("studio", DataHome::ORVELLA_HOME_DIRECTORY()); },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DataHome::setCurrentHost(c.host());
        EXPECT_EQ(DataHome::isCurrentHostRemote(), c.remote);
    }
}

TEST_F(SystemPreferencesPaths, EveryUploadFolderIsNew)
{
    constexpr int threadCount = 4;
    constexpr int foldersEach = 10;
    std::mutex foldersMutex;
    QSet<QString> folders;
    // Lets the threads go at the same moment, so that their calls for a folder really compete for
    // names.
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int i = 0; i < foldersEach; ++i) {
                const QString folder = DataHome::getTempUploadDir();
                // The lock is taken after the folder has been obtained. It protects the set alone,
                // and holding it around getTempUploadDir would put the calls in a row and hide a
                // clash.
                std::lock_guard lock(foldersMutex);
                folders.insert(folder);
            }
        });
    }
    // The set is read without the lock from here on, which is allowed once the threads have ended.
    for (std::thread &thread : threads)
        thread.join();

    // A set drops duplicates, so it reaches 4 times 10, or 40, only if no two calls returned the
    // same folder.
    EXPECT_EQ(folders.size(), threadCount * foldersEach);
    for (const QString &folder : folders) {
        EXPECT_EQ(QFileInfo(folder).path(), home("Orvella/Uploads"));
        EXPECT_TRUE(QFileInfo(folder).isDir());
        // The folder name must be a whole number that fits a 64-bit integer, since toLongLong sets
        // the flag to false otherwise.
        bool number = false;
        QFileInfo(folder).fileName().toLongLong(&number);
        EXPECT_TRUE(number) << folder.toStdString();
        // The order document inside holds the account password: the user's eyes only.
        const QFileDevice::Permissions ownerGroupOther(0x7077);
        // The mask keeps Qt's owner, group and other bits. It leaves out the separate bits for the
        // current user, which Qt also reports and which would upset the comparison.
        EXPECT_EQ(QFileInfo(folder).permissions() & ownerGroupOther,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// Run by the test below in a process of its own: takes an upload folder, puts a part into it and
// ends without a word, as a crash ends the program.
const char *const kUploadCrashHome = "ORVELLA_TEST_UPLOAD_CRASH_HOME";

// A plain TEST and not a fixture test, because the fixture would give the child a temporary home
// of its own instead of the parent's.
TEST(SystemPreferencesPathsChild, AnUploadEndedByACrash)
{
    // An ordinary run of the whole suite has no such variable and skips this test. The parent sets
    // it to its own temporary home.
    const QByteArray crashHome = qgetenv(kUploadCrashHome);
    if (crashHome.isEmpty())
        GTEST_SKIP() << "runs as the child of SystemPreferencesPaths";
    // HOME must point at the parent's folder before the settings are reset and the upload folder
    // is asked for, or the folder would not land where the parent looks.
    qputenv("HOME", crashHome);
    SP::resetForTests();
    QFile part(QDir(DataHome::getTempUploadDir()).filePath(QStringLiteral("order.zip")));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("PK");
    // Closing writes out what QFile still buffers. The exit below would lose it, since it runs no
    // destructors.
    part.close();
    // Ends the process without destructors or exit handlers, so nothing gets the chance to tidy
    // the upload folder away. Status 0 tells the parent that the steps above succeeded.
    std::_Exit(0);
}

TEST_F(SystemPreferencesPaths, TheUploadFoldersOfUploadsThatACrashEndedGoAndLiveOnesStay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kUploadCrashHome), homePath());
    ASSERT_EQ(test::TestProcess::runChild(
                  QStringLiteral("SystemPreferencesPathsChild.AnUploadEndedByACrash"), environment, 60000)
                  .exitCode,
              0);
    // Exit status 0 is not enough, because a child that merely skipped its test also ends with it.
    // Exactly one folder with the part inside shows that the child did its work.
    const QStringList crashed = test::namesIn(home("Orvella/Uploads"));
    ASSERT_EQ(crashed.size(), 1);
    ASSERT_TRUE(QFileInfo::exists(home("Orvella/Uploads/") + crashed.front() + "/order.zip"));
    // One from before its folder took a lock, one of this process's live uploads, and a folder that
    // no upload makes.
    writeFile("Orvella/Uploads/1765000000000/order.zip", "PK");
    // Taken in this process, which is still running, so the clean-up must see it as in use.
    const QString live = DataHome::getTempUploadDir();
    writeFile("Orvella/Uploads/notes/keep.txt", "kept");

    // The two are the folder of the crashed child and 1765000000000. The live folder and notes are
    // not counted.
    EXPECT_EQ(DataHome::removeLeftoverUploadDirs(), 2);

    const QStringList left = test::namesIn(home("Orvella/Uploads"));
    // The comparison includes the order, with the numeric name ahead of notes.
    EXPECT_EQ(left, (QStringList{QFileInfo(live).fileName(), "notes"}));
    EXPECT_TRUE(QFileInfo(live).isDir());
    EXPECT_EQ(DataHome::removeLeftoverUploadDirs(), 0) << "a live upload's folder stays";
    EXPECT_NE(DataHome::getTempUploadDir(), live);
}

TEST_F(SystemPreferencesPaths, ALabIdThatIsNoPlainNameAnswersAsNoLab)
{
    // The ids cover null, empty, a parent step, a path that climbs out, and both kinds of slash.
    // An id becomes a folder name, so none of them may reach the disk.
    for (const QString &id :
         {QString(), QString(""), QString(".."), QString("../Escape"), QString("a/b"), QString("a\\b")}) {
        SCOPED_TRACE(id.toStdString());
        useLab(id, "Bright Labs");
        EXPECT_TRUE(DataHome::getLabSettingsFolder().isNull());
        EXPECT_TRUE(DataHome::getAlbumCompaniesProgramDirectory().isNull());
        EXPECT_TRUE(DataHome::getLabDigitalTemplateDir().isNull());
        // An id passed as an argument goes through the same check as the current lab's id.
        EXPECT_TRUE(DataHome::getLabDigitalTemplateDir(id).isNull());
        EXPECT_TRUE(DataHome::getLabAlbumSizeCorrelationsFile().isNull());
        for (const char *location : {"album-co-dir", "resource-dir", "lab-templates-dir"})
            EXPECT_TRUE(DataHome::getSystemLocation(location).isNull()) << location;
    }
    // Looks for folders made by mistake. From Orvella/Labs, the id ../Escape would have led to
    // Orvella/Escape and shown up in this list, and a/b would have left an entry inside Labs.
    EXPECT_EQ(test::namesIn(home("Orvella")), QStringList{"Labs"});
    EXPECT_TRUE(test::namesIn(home("Orvella/Labs")).isEmpty());

    // Having no lab at all gives the same null answers as having one with an unusable id.
    makeLabCurrent(nullptr);
    EXPECT_TRUE(DataHome::getLabSettingsFolder().isNull());
    EXPECT_TRUE(DataHome::getSystemLocation("resource-dir").isNull());
}

TEST_F(SystemPreferencesPaths, ALabNameThatIsNoPlainNameSkipsTheEarlierPlace)
{
    // Seen from Orvella/Labs, the name ../../Escape leads to this very file. It has to exist,
    // because a lookup that followed the name would then find it and the test would notice.
    writeFile("Escape/SizeCorrelations", "outside the data home");
    useLab("5", "../../Escape");

    EXPECT_EQ(DataHome::getLabAlbumSizeCorrelationsFile(), home("Orvella/Labs/5/SizeCorrelations"));
}

TEST_F(SystemPreferencesPaths, TheInstallationFolderIsAnnouncedOrTheWorkingFolder)
{
    // With nothing announced, the working folder is the last choice. The blocks below add the
    // launcher cache, which comes before it, and then the installation folder, which comes before
    // both.
    EXPECT_EQ(DataHome::getInstallDirectory(), QDir::currentPath());
    EXPECT_FALSE(DataHome::isNetworkLaunched());
    EXPECT_TRUE(DataHome::getApplicationName().isNull());
    EXPECT_TRUE(DataHome::getSystemLaxFile().isNull());
    {
        const ScopedEnvironment cache(DataHome::NETWORK_LAUNCHER_CACHE_VARIABLE, home("cache"));
        const ScopedEnvironment version(DataHome::NETWORK_LAUNCHER_VERSION_VARIABLE, "1.0");
        EXPECT_EQ(DataHome::getInstallDirectory(), home("cache"));
        EXPECT_TRUE(DataHome::isNetworkLaunched());
        // With the network launcher's variables set, the standard catalogues move from the data
        // home to a labs folder inside the cache, which the call creates.
        EXPECT_EQ(DataHome::getLabLiteLabsDirectory(), home("cache/labs"));
        EXPECT_TRUE(QFileInfo(home("cache/labs")).isDir());

        // Set while the cache is still announced, to show that the installation folder wins over
        // it.
        const ScopedEnvironment announced(DataHome::INSTALL_DIR_VARIABLE, home("install"));
        EXPECT_EQ(DataHome::getInstallDirectory(), home("install"));
    }
}

TEST_F(SystemPreferencesPaths, TheLauncherFileIsNamedAfterTheAnnouncedApplicationName)
{
    // A given application name beats the launcher's name. Otherwise the launcher's name is cut at
    // .exe together with what follows: Photaria v5.exe becomes Photaria v5, and Photaria.exe v5
    // becomes Photaria.
    const struct
    {
        const char *given;
        const char *launcher;
        bool folder;
        const char *name;
        const char *laxFile; // below the temporary home; null: none
    } cases[] = {
        {nullptr, "Photaria v5", true, "Photaria v5", "install/Photaria v5.lax"},
        {nullptr, "Photaria v5.exe", true, "Photaria v5", "install/Photaria v5.lax"},
        {nullptr, "Photaria.exe v5", true, "Photaria", "install/Photaria.lax"},
        {"Studio", "Photaria v5.exe", true, "Studio", "install/Studio.lax"},
        {nullptr, "Photaria v5", false, "Photaria v5", nullptr},
        {nullptr, nullptr, true, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        // These overrides live for one pass of the loop, so no row sees the values of the row
        // before it.
        const ScopedEnvironment given(DataHome::APPLICATION_NAME_VARIABLE,
                                      c.given ? QString(c.given) : QString());
        const ScopedEnvironment launcher(DataHome::LAUNCHER_NAME_VARIABLE,
                                         c.launcher ? QString(c.launcher) : QString());
        const ScopedEnvironment folder(DataHome::INSTALL_DIR_VARIABLE,
                                       c.folder ? home("install") : QString());
        // A network launcher's cache is no place for the launcher file.
        const ScopedEnvironment cache(DataHome::NETWORK_LAUNCHER_CACHE_VARIABLE, home("cache"));
        const std::string label = std::string(c.given ? c.given : "-") + " / " + (c.launcher ? c.launcher : "-");

        EXPECT_EQ(DataHome::getApplicationName(), c.name ? QString(c.name) : QString()) << label;
        // The file needs both an application name and an announced installation folder. The fifth
        // row has a name but no folder, the sixth a folder but no name, and both get none although
        // a cache is set.
        EXPECT_EQ(DataHome::getSystemLaxFile(), c.laxFile ? home(c.laxFile) : QString()) << label;
    }
}

TEST_F(SystemPreferencesPaths, TheUpdateLocationsNameTheirFolders)
{
    // Gives lab-settings-dir a known answer, which would otherwise be the working folder of the
    // test run.
    const ScopedEnvironment announced(DataHome::INSTALL_DIR_VARIABLE, home("install"));
    const struct
    {
        QString name;
        QString expected; // null: none
    } cases[] = {
        {"lab-settings-dir", home("install")},
        {"user-home", homePath()},
        {"help-dir", home("Orvella/help")},
        {"resource-dir", QString()}, // no lab loaded
        {"album-co-dir", QString()},
        {"no-such-location", QString()},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Qt treats a null and an empty string as equal, so the rows with a null expectation
        // accept either.
        EXPECT_EQ(DataHome::getSystemLocation(c.name), c.expected);
    }
}

} // namespace
} // namespace orvella
