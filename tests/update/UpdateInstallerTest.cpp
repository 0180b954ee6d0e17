/*
 * Drives UpdateInstaller and FileReplacement through a whole update, from the download to the
 * files in their final place. Program files are downloaded beside their target as .tmp files and
 * entered in two tables, download to target and target to version, which have the form
 * FileReplacement::replaceFiles takes; album packs and template sets are unpacked during install.
 * Other tests cover refused, oversized, missing and cancelled downloads and check that no partial
 * files stay behind. The fixture points the program at a temporary installation folder, so a
 * listing of that folder shows what an install left.
 */
#include "update/UpdateInstaller.h"

#include "support/EventWait.h"
#include "support/FileFixtures.h"
#include "support/HostileArchives.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHomeTest.h"
#include "support/UpdateService.h"

#include "base/AppState.h"
#include "base/ProgressReceiver.h"
#include "base/settings/DataHome.h"
#include "lab/OrvelLab.h"
#include "labproducts/AllLabTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"
#include "update/FileReplacement.h"
#include "update/UpdateDownload.h"
#include "update/UpdateVersions.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>

#include <unistd.h>

namespace orvella {
namespace {

using test::contentsOf;
using test::namesIn;
using test::UpdateService;
using Offer = UpdateService::Offer;

class UpdateInstallerTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(installation.isValid());
        // The variable points the code under test at the temporary folder, and it stays set until
        // this object is reset in TearDown.
        installFolder = std::make_unique<test::ScopedEnvironment>(DataHome::INSTALL_DIR_VARIABLE,
                                                                  installation.path());
        service = std::make_unique<UpdateService>();
        ASSERT_TRUE(service->isListening()) << service->server().errorString().toStdString();
        AppState::setLab(std::make_shared<OrvelLab>("12", "Lab Twelve"), "12", "Lab Twelve");
    }

    void TearDown() override
    {
        // The static lab state is cleared first, then the service, the environment variable and
        // the home go in the reverse order of SetUp. The installation folder is a member and is
        // removed later, when the fixture is destroyed.
        AppState::resetForTests();
        service.reset();
        installFolder.reset();
        TempHomeTest::TearDown();
    }

    // Serves the offers and turns them into the update list the manifest gives.
    QList<UpdateFile> offered(const QList<Offer> &offers)
    {
        QList<UpdateFile> list;
        // Called so that the offers' bytes are served. The manifest goes to a path that is never
        // asked for, because the list is built by hand below.
        service->publish("/unused", offers);
        for (const Offer &offer : offers) {
            UpdateFile file;
            file.os = offer.os;
            file.fileName = offer.fileName;
            file.version = offer.version;
            file.fileLocation = offer.location;
            file.labId = offer.labId;
            file.downloadPath = service->downloadAddress(offer);
            file.unzip = offer.unzip;
            // A hash given by the test wins over the computed one, which lets a test publish a
            // wrong hash. With neither, the file's sha256 stays unset.
            if (!offer.sha256.isNull())
                file.sha256 = offer.sha256;
            else if (offer.publishHash)
                file.sha256 = QString::fromLatin1(QCryptographicHash::hash(offer.bytes, QCryptographicHash::Sha256).toHex());
            list.append(file);
        }
        return list;
    }

    // Location and version keep the defaults of Offer; the tests see them as the installation
    // folder and version 5.7.5.
    static Offer programFile(const QByteArray &bytes = "new program bytes")
    {
        Offer offer;
        offer.fileName = "liborvella.so";
        offer.bytes = bytes;
        return offer;
    }

    static Offer albumPack()
    {
        Offer offer;
        offer.fileName = "Fine Books";
        offer.location = "album-co-dir";
        // The top folder in the archive has the same name as the offer, and the pack is expected
        // in that folder below the album makers' location.
        offer.bytes = test::rawZip({test::storedZipEntry("Fine Books/catalog.xml", "<albums/>")});
        return offer;
    }

    QTemporaryDir installation;
    std::unique_ptr<test::ScopedEnvironment> installFolder;
    std::unique_ptr<UpdateService> service;
};

TEST_F(UpdateInstallerTest, AProgramFileWaitsForReplacementWhileAnAlbumPackIsInstalledAtOnce)
{
    UpdateInstaller installer(false, nullptr);
    const UpdateInstaller::Outcome outcome = installer.install(offered({programFile(), albumPack()}));

    EXPECT_TRUE(outcome.albumPackInstalled);
    EXPECT_FALSE(outcome.downloadError);
    const QString makers = DataHome::getSystemLocation("album-co-dir");
    EXPECT_EQ(contentsOf(makers + "/Fine Books/catalog.xml"), "<albums/>");
    EXPECT_EQ(contentsOf(makers + "/Fine Books.log"), "5.7.5");
    // The exact listing also shows that neither the downloaded archive nor a work folder stays
    // beside the pack.
    EXPECT_EQ(namesIn(makers), QStringList({"Fine Books", "Fine Books.log"}));

    const QString target = installation.filePath("liborvella.so");
    const QString download = target + ".tmp";
    // The first table runs from download to target and the second is keyed by target. The target
    // itself is not written yet; the new bytes wait in the .tmp file.
    EXPECT_EQ(installer.replacementTable(), (UpdateInstaller::Table{{download, target}}));
    EXPECT_EQ(installer.versionTable(), (UpdateInstaller::Table{{target, "5.7.5"}}));
    EXPECT_EQ(contentsOf(download), "new program bytes");
}

TEST_F(UpdateInstallerTest, NothingThatFailsItsCheckIsKeptAndTheRunCountsAFailedInstall)
{
    test::FakeWebServer untrusted(test::FakeWebServer::Transport::Https);
    test::FakeWebServer other(test::FakeWebServer::Transport::Https);
    // The untrusted server sends the right program bytes, so the content gives no reason to refuse
    // this case.
    untrusted.setReply("/p", "new program bytes");

    Offer wrongHash = programFile();
    // It has the 64 digits of a SHA-256 in hex, so the value is well formed and fails by not
    // matching the bytes.
    wrongHash.sha256 = QString(64, QLatin1Char('0'));
    Offer cutShort = programFile();
    cutShort.downloadPath = service->server().url("/short");
    test::FakeWebServer::Reply shortReply;
    shortReply.body = "new";
    shortReply.announcedLength = 100;
    service->server().setReply("/short", shortReply);
    // Without a hash, the missing bytes can be noticed only from the length: 3 arrive where 100
    // were announced.
    cutShort.publishHash = false;
    Offer plainHttp = programFile();
    plainHttp.downloadPath = "http://127.0.0.1:" + QString::number(service->server().port()) + "/orvella/updates/files/p";
    Offer untrustedCertificate = programFile();
    untrustedCertificate.downloadPath = untrusted.url("/p");
    Offer otherHost = programFile();
    // No hash and a host other than the update service: nothing vouches for the bytes. An unhashed
    // file from the service itself is accepted in a later test.
    otherHost.publishHash = false;
    otherHost.downloadPath = other.url("/p");
    Offer climbing = programFile();
    climbing.fileName = "../x";
    Offer nested = programFile();
    nested.fileName = "a/b";
    Offer home = programFile();
    home.location = "user-home";
    // The entry would climb two folders out of the help folder, so the refusal has to come while
    // the archive is being unpacked.
    Offer hostileArchive = programFile(test::rawZip({test::storedZipEntry("../../x", "escaped")}));
    hostileArchive.fileName = "help.zip";
    hostileArchive.location = "help-dir";
    hostileArchive.unzip = true;

    const struct
    {
        const char *name;
        Offer offer;
    } cases[] = {{"wrong sha256", wrongHash},
                 {"cut short", cutShort},
                 {"http", plainHttp},
                 {"untrusted certificate", untrustedCertificate},
                 {"other host without sha256", otherHost},
                 {"file name ../x", climbing},
                 {"file name a/b", nested},
                 {"user-home", home},
                 {"archive entry ../../x", hostileArchive}};
    // A climbing name lands beside the installation and the home, in the machine's shared folder,
    // where another program may have an "x" of its own: what is there must stay as it was.
    const QString escaped = QFileInfo(homePath()).absolutePath() + "/x";
    // Gives a null string for a missing file, otherwise its time of change and its size. Comparing
    // before and after thus catches a file that was created, removed or rewritten.
    const auto stateOf = [](const QString &path) {
        const QFileInfo info(path);
        return info.exists() ? info.lastModified().toString(Qt::ISODateWithMs) + ' ' + QString::number(info.size())
                             : QString();
    };
    const QString escapedBefore = stateOf(escaped);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own installer, so tables and errors from an earlier case cannot blur
        // the result.
        UpdateInstaller installer(false, nullptr);
        const UpdateInstaller::Outcome outcome = installer.install(offered({c.offer}));
        EXPECT_TRUE(outcome.downloadError);
        EXPECT_TRUE(installer.replacementTable().isEmpty());
        // An empty folder rules out the target as well as a .tmp file left from the refused
        // download.
        EXPECT_EQ(namesIn(installation.path()), QStringList());
        EXPECT_EQ(namesIn(DataHome::SYSTEM_HELP_DIR()), QStringList());
        EXPECT_EQ(stateOf(escaped), escapedBefore);
        EXPECT_FALSE(QFile::exists(homePath() + "/liborvella.so.tmp"));
    }
}

TEST_F(UpdateInstallerTest, ADownloadBeyondItsBoundIsRefusedBeforeItIsWrittenOn)
{
    // The bound lowered to what the fake can send, the file just over it.
    const QByteArray bytes(4096, 'p');
    // The bound becomes 4095 bytes for a file of 4096, so a single byte decides.
    UpdateDownload::setMaxDownloadBytesForTests(bytes.size() - 1);
    test::FakeWebServer::Reply announced;
    announced.body = bytes;
    test::FakeWebServer::Reply chunked = announced;
    // A chunked reply announces no length, so the excess shows only by counting. Three pieces make
    // 3072 bytes, within the bound, and the fourth brings 4096, which is beyond it.
    chunked.chunked = true;
    chunked.pieceSize = 1024;
    const struct
    {
        const char *name;
        test::FakeWebServer::Reply reply;
        bool publishHash;
    } cases[] = {{"announced beyond the bound", announced, true},
                 {"sent beyond the bound without announcing", chunked, true},
                 {"without sha256, sent beyond the bound", chunked, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Offer big = programFile(bytes);
        big.publishHash = c.publishHash;
        const QList<UpdateFile> list = offered({big});
        // Must follow offered, which publishes a normal reply at the same path; this one takes its
        // place.
        service->server().setReply(QUrl(list.first().downloadPath).path(), c.reply);
        UpdateInstaller installer(false, nullptr);
        const UpdateInstaller::Outcome outcome = installer.install(list);
        EXPECT_TRUE(outcome.downloadError);
        EXPECT_TRUE(installer.replacementTable().isEmpty());
        EXPECT_EQ(namesIn(installation.path()), QStringList());
    }
    // The bound is static, so it would stay at 4095 for later tests. The checks above do not leave
    // the test early, which means this line is reached even when one fails.
    UpdateDownload::setMaxDownloadBytesForTests(std::nullopt);
}

TEST_F(UpdateInstallerTest, AMatchingHashOrTheUpdateServiceItselfIsTrusted)
{
    Offer hashed = programFile();
    Offer unhashed = programFile("from the service");
    unhashed.fileName = "Kestlow";
    // This file has no hash and is accepted because it comes from the update service's own host.
    unhashed.publishHash = false;
    UpdateInstaller installer(false, nullptr);
    const UpdateInstaller::Outcome outcome = installer.install(offered({hashed, unhashed}));
    EXPECT_FALSE(outcome.downloadError);
    EXPECT_EQ(installer.replacementTable().size(), 2);
    EXPECT_EQ(contentsOf(installation.filePath("Kestlow.tmp")), "from the service");
}

TEST_F(UpdateInstallerTest, AnUnreachableDownloadIsSkippedSilently)
{
    Offer missing = programFile();
    missing.downloadPath = service->server().url("/orvella/updates/files/gone");
    UpdateInstaller installer(false, nullptr);
    // The missing file comes first, so the installed album pack shows that the run goes on after
    // it. Unlike a refused download, a missing one does not set downloadError.
    const QList<UpdateFile> list = offered({missing, albumPack()});
    const UpdateInstaller::Outcome outcome = installer.install(list);
    EXPECT_FALSE(outcome.downloadError);
    EXPECT_TRUE(outcome.albumPackInstalled);
    EXPECT_TRUE(installer.replacementTable().isEmpty());
}

TEST_F(UpdateInstallerTest, ADamagedTemplateArchiveLeavesThePreviousTemplatesAsTheyWere)
{
    const QString templates = UpdateVersions::labTemplateFolder("12");
    // The carriage return and line feed are there so that the later comparison notices any change
    // of the bytes, line ends included.
    const QByteArray previous("<template id=\"1\"/>\r\n");
    QFile old(templates + "/t1/template.xml");
    QDir().mkpath(templates + "/t1");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(previous);
    old.close();

    Offer damaged;
    damaged.fileName = "templates.zip";
    damaged.location = "lab-templates-dir";
    // The cut is made before the offer is served, so the download arrives whole and it is the
    // unpacking that fails. A ZIP local header takes 30 bytes and this entry name 15, so 40 bytes
    // end inside the name.
    damaged.bytes = test::rawZip({test::storedZipEntry("t2/template.xml", "<template/>")}).left(40);
    UpdateInstaller installer(false, nullptr);
    const UpdateInstaller::Outcome outcome = installer.install(offered({damaged}));

    EXPECT_TRUE(outcome.downloadError);
    EXPECT_FALSE(outcome.templateSetInstalled);
    EXPECT_EQ(namesIn(templates), QStringList({"t1"}));
    EXPECT_EQ(contentsOf(templates + "/t1/template.xml"), previous);
    // Nothing else lies beside the template folder: no work folder, and no log that would claim
    // the new version.
    EXPECT_EQ(namesIn(QFileInfo(templates).absolutePath()), QStringList({"LID12_Templates"}));
}

TEST_F(UpdateInstallerTest, ATemplateSetReplacesTheFolderAndLogsItsVersion)
{
    const QString templates = UpdateVersions::labTemplateFolder("12");
    QDir().mkpath(templates + "/old");
    Offer set;
    set.fileName = "templates.zip";
    set.location = "lab-templates-dir";
    set.bytes = test::rawZip({test::storedZipEntry("t2/template.xml", "<template/>")});
    UpdateInstaller installer(false, nullptr);
    EXPECT_TRUE(installer.install(offered({set})).templateSetInstalled);
    // The old folder is gone although the archive does not mention it: a set replaces the whole
    // folder and is not merged into it.
    EXPECT_EQ(namesIn(templates), QStringList({"t2"}));
    // The version log lies beside the template folder, not in it, so it is not part of what the
    // set replaces.
    EXPECT_EQ(contentsOf(templates + ".log"), "5.7.5");
    EXPECT_EQ(namesIn(QFileInfo(templates).absolutePath()),
              QStringList({"LID12_Templates", "LID12_Templates.log"}));
}

TEST_F(UpdateInstallerTest, WhatAKillLeftOfATemplateSetGoesAtTheLabsScanAndIsNeverListed)
{
    const QString templates = UpdateVersions::labTemplateFolder("12");
    const QString left = test::leftoverStage(templates);
    // The installed and the leftover folder get the same two files, so the leftover is not passed
    // over merely for lacking a template or a thumbnail.
    for (const QString &folder : QStringList{templates + "/old", left + "/new"}) {
        for (const char *file : {"/template.xml", "/thumb.jpg"})
            writeFile(QDir(homePath()).relativeFilePath(folder + file), "x");
    }
    // No installer runs in this test; creating the lab's group and asking for its list is enough
    // to clear the leftover.
    const AllLabTemplatesGroup lab("12");
    QStringList listed;
    for (const std::shared_ptr<DigitalTemplateThumb> &record : lab.getGroupList())
        listed << QFileInfo(record->getTemplateFolder()).fileName();
    EXPECT_EQ(listed, QStringList({"old"}));
    EXPECT_EQ(namesIn(QFileInfo(templates).absolutePath()), QStringList({"LID12_Templates"}));
}

TEST_F(UpdateInstallerTest, ACancelRemovesTheCollectedDownloadsAndStopsTheRest)
{
    UpdateInstaller installer(false, nullptr);
    Offer first = programFile();
    Offer second = programFile();
    second.fileName = "Kestlow";
    // Both files are offered together, so the second could be downloaded too and its absence later
    // is due to the cancel.
    const QList<UpdateFile> list = offered({first, second});
    // The tables build up over several calls of install on one installer, which is why the cancel
    // below still knows this download.
    installer.install(list.mid(0, 1));
    ASSERT_TRUE(QFile::exists(installation.filePath("liborvella.so.tmp")));
    installer.cancel();
    // The cancel stays in force for later calls: this install neither fetches the second file nor
    // adds to the table.
    installer.install(list.mid(1));
    EXPECT_TRUE(installer.replacementTable().isEmpty());
    EXPECT_EQ(namesIn(installation.path()), QStringList());
}

// How far a download has come, for a test on another thread.
class InstallerTestProgress : public ProgressReceiver
{
public:
    void configProgressTick(qint64) override {}
    // Keeps the latest value and not a sum. It is stored on the installing thread and read on the
    // test's thread, hence the atomic.
    void updateProgressTick(qint64 value) override { reached = value; }
    void updateProgressText(const QString &) override {}

    std::atomic<qint64> reached{0};
};

TEST_F(UpdateInstallerTest, ACancelEndsAStalledDownloadAtOnceAndLeavesNoFile)
{
    const QList<UpdateFile> list = offered({programFile()});
    // The head and some bytes, then nothing more, the connection left open.
    test::FakeWebServer::Reply stalling;
    stalling.body = QByteArray(4096, 'x');
    // 1048576 bytes are announced and 4096 sent, so the download keeps waiting for the rest.
    stalling.announcedLength = 1 << 20;
    stalling.stallAfterBody = true;
    service->server().setReply(QUrl(list.first().downloadPath).path(), stalling);

    InstallerTestProgress progress;
    UpdateInstaller installer(false, &progress);
    std::atomic<bool> ended{false};
    // install blocks while the server stalls, so it needs a thread of its own. The worker is
    // declared after the objects it uses and is therefore destroyed before them.
    test::Worker installing([&] {
        installer.install(list);
        ended = true;
    });
    // Waits until all 4096 bytes have been reported, so that the cancel meets a download that has
    // stalled and not one still starting.
    ASSERT_TRUE(test::waitUntil([&progress] { return progress.reached.load() == 4096; }));
    const QString download = installation.filePath("liborvella.so.tmp");
    EXPECT_TRUE(QFile::exists(download));
    // Remembered as the total so far; one fewer has ended, which means exactly one connection is
    // open. After the cancel both numbers must agree.
    const int connections = service->server().connectionCount();
    EXPECT_EQ(service->server().endedConnectionCount(), connections - 1)
        << "the download's connection is open";

    // Called on the test's thread while install is still running on the other one.
    installer.cancel();
    // Far sooner than the minute after which a stalled transfer ends by itself.
    EXPECT_TRUE(test::waitUntil([&ended] { return ended.load(); }, 20000));
    EXPECT_FALSE(QFile::exists(download));
    EXPECT_TRUE(test::waitUntil([&] { return service->server().endedConnectionCount() == connections; }, 20000))
        << "the server saw the connection closed";
    EXPECT_TRUE(installer.replacementTable().isEmpty());
}

TEST_F(UpdateInstallerTest, ReplacementPutsTheDownloadsInPlaceByRenameWithTheirLogs)
{
    const QString existing = installation.filePath("liborvella.so");
    // This target has no earlier file: a replacement may also create its target.
    const QString created = installation.filePath("Kestlow");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    // Each download file is closed at the end of its round, so the bytes are written out before
    // the replacement starts.
    for (const auto &[path, bytes] : {std::pair{QString(existing + ".tmp"), QByteArray("new library")},
                                      std::pair{QString(created + ".tmp"), QByteArray("new restarter")}}) {
        QFile download(path);
        ASSERT_TRUE(download.open(QIODevice::WriteOnly));
        download.write(bytes);
    }
    // The execute permission is set on the download alone. Finding it on the target afterwards
    // fits a rename, which brings the file's own mode along; writing the bytes into the old file
    // would have kept the old mode.
    ASSERT_TRUE(QFile::setPermissions(existing + ".tmp", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The tables have the same form as the installer's: download to target, then target to
    // version. Each version ends up in a .log file beside its target.
    const FileReplacement::Result result = FileReplacement::replaceFiles(
        {{existing + ".tmp", existing}, {created + ".tmp", created}}, {{existing, "5.7.5"}, {created, "1.1"}});

    EXPECT_EQ(result, FileReplacement::Result::Replaced);
    EXPECT_EQ(contentsOf(existing), "new library");
    EXPECT_TRUE(QFileInfo(existing).isExecutable());
    EXPECT_EQ(contentsOf(created), "new restarter");
    EXPECT_EQ(contentsOf(existing + ".log"), "5.7.5");
    EXPECT_EQ(contentsOf(created + ".log"), "1.1");
    // The .tmp names are gone, since a rename leaves no second copy.
    EXPECT_EQ(namesIn(installation.path()),
              QStringList({"Kestlow", "Kestlow.log", "liborvella.so", "liborvella.so.log"}));
}

TEST_F(UpdateInstallerTest, ARunningHelperWhoseFileIsReplacedKeepsRunning)
{
    const QString helper = installation.filePath("helper");
    // cat sends back what it reads, so a running copy can be asked at any time whether it still
    // works.
    ASSERT_TRUE(QFile::copy("/bin/cat", helper));
    QProcess running;
    running.start(helper, {});
    ASSERT_TRUE(running.waitForStarted());
    QFile download(helper + ".tmp");
    ASSERT_TRUE(download.open(QIODevice::WriteOnly));
    // The new file is a different program that prints "new", so an echoed line can come only from
    // the old one.
    download.write("#!/bin/sh\necho new\n");
    download.close();

    // Linux refuses to write into a program file that is being executed. A rename gives the path a
    // new file, while the running process keeps the old one.
    EXPECT_EQ(FileReplacement::replaceFiles({{helper + ".tmp", helper}}, {{helper, "2"}}),
              FileReplacement::Result::Replaced);

    EXPECT_EQ(running.state(), QProcess::Running);
    running.write("still here\n");
    ASSERT_TRUE(running.waitForReadyRead(30000));
    EXPECT_EQ(running.readLine(), "still here\n");
    // The end of its input makes cat finish, which lets the test wait for a normal exit.
    running.closeWriteChannel();
    EXPECT_TRUE(running.waitForFinished());
    EXPECT_EQ(contentsOf(helper), "#!/bin/sh\necho new\n");
}

TEST_F(UpdateInstallerTest, ATargetInAReadOnlyFolderIsNotUpdatedAndKeepsItsBytes)
{
    // Root may write to a folder whatever its permissions say, so the replacement would succeed
    // and the test would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root from renaming";
    const QString target = installation.filePath("liborvella.so");
    for (const auto &[path, bytes] : {std::pair{target, QByteArray("old")}, std::pair{QString(target + ".tmp"), QByteArray("new")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A rename changes the folder's entries and needs write permission on the folder, not on the
    // file. Reading and entering stay allowed.
    QFile::setPermissions(installation.path(), QFile::ReadOwner | QFile::ExeOwner);
    const FileReplacement::Result result = FileReplacement::replaceFiles({{target + ".tmp", target}}, {{target, "2"}});
    // Restored before the checks, so that the temporary folder can be removed whatever they find.
    QFile::setPermissions(installation.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(result, FileReplacement::Result::NotUpdated);
    EXPECT_EQ(contentsOf(target), "old");
    // The version is logged only for a replaced file; a log here would claim version 2 for the old
    // bytes.
    EXPECT_FALSE(QFile::exists(target + ".log"));
}

} // namespace
} // namespace orvella
