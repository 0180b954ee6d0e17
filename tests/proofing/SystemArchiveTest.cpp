/*
 * Builds a small lab archive in the test's home folder, with one template archive nested inside
 * it, and checks how that inner archive is unpacked, searched and listed. The unpacking tests look
 * at the destination folder, its surroundings and the error output, since an entry aimed outside
 * the destination must leave nothing on disk. The last test needs no archive and pins down two
 * ways of wiping a folder, one of which is also used here to start a round afresh.
 */
#include "proofing/SystemArchive.h"

#include "proofing/CatalogManager.h"

#include "support/LabArchiveFixture.h"
#include "support/LogCapture.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::LabArchiveFixture;
using test::RawZipEntry;
using test::storedZipEntry;

class SystemArchiveTest : public test::TempHomeTest
{
protected:
    // lab.zip with one template archive "T1" of the entries.
    std::unique_ptr<SystemArchive> archiveWith(const std::vector<RawZipEntry> &inner)
    {
        const QString path = pathInHome(QStringLiteral("install/lab.zip"));
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(test::writeArchive(
            path, LabArchiveFixture::labZip(QByteArray(), QByteArray(), {{"T1", test::rawZip(inner), {}}})));
        // The archive is moved out of the result. After a failed open the caller gets null along
        // with a recorded failure, which is why the tests assert the pointer before using it.
        IoResult<std::unique_ptr<SystemArchive>> opened = SystemArchive::open(path);
        EXPECT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
        return opened ? std::move(opened).value() : nullptr;
    }

    // Hidden and system entries are included so that a stray file or a dangling link shows up too;
    // the names come back sorted, capitals first.
    static QStringList entriesOf(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Name);
    }

    const QString sheet = QStringLiteral("folio_catalog/T1/sheet.ovt");
};

TEST_F(SystemArchiveTest, InflatingWritesEveryFileFlatIntoTheDestination)
{
    // Folders in the entry names are dropped for files: T1/images/thumb.jpg lands as thumb.jpg and
    // no images folder appears. The entry T1/ names a folder itself, and that one is made.
    const std::unique_ptr<SystemArchive> archive = archiveWith({storedZipEntry("T1/", ""),
                                                                storedZipEntry("T1/template.xml", "<t/>"),
                                                                storedZipEntry("T1/images/thumb.jpg", "jpeg"),
                                                                storedZipEntry("mask.png", "png")});
    ASSERT_TRUE(archive);
    const QString destination = pathInHome(QStringLiteral("work/sheet"));
    ASSERT_TRUE(QDir().mkpath(destination));
    writeFile(QStringLiteral("work/sheet/mask.png"), "old");
    ASSERT_TRUE(archive->inflateArchive(sheet, destination));
    EXPECT_EQ(entriesOf(destination),
              QStringList({QStringLiteral("T1"),
                           QStringLiteral("mask.png"),
                           QStringLiteral("template.xml"),
                           QStringLiteral("thumb.jpg")}));
    EXPECT_TRUE(QFileInfo(destination + QStringLiteral("/T1")).isDir());
    EXPECT_EQ(test::fileBytes(pathInHome(QStringLiteral("work/sheet/thumb.jpg"))), "jpeg");
    EXPECT_EQ(test::fileBytes(pathInHome(QStringLiteral("work/sheet/mask.png"))), "png");
}

TEST_F(SystemArchiveTest, AnEntryThatWouldLandOutsideWritesNothingThere)
{
    // The bad entry stands between two good ones, so the checks cover what was written before it
    // and what might be written after it.
    for (const RawZipEntry &hostile : LabArchiveFixture::hostileEntries()) {
        SCOPED_TRACE(hostile.name.toStdString());
        const std::unique_ptr<SystemArchive> archive = archiveWith(
            {storedZipEntry("template.xml", "<t/>"), hostile, storedZipEntry("after.txt", "a")});
        ASSERT_TRUE(archive);
        const QString parent = pathInHome(QStringLiteral("work"));
        const QString destination = parent + QStringLiteral("/sheet");
        // Starts each round from nothing; in the first round the folder does not exist yet, which
        // wiping accepts.
        CatalogManager::wipeSystemFile(parent);
        ASSERT_TRUE(QDir().mkpath(destination));
        const test::LogCapture errors(std::cerr);
        EXPECT_FALSE(archive->inflateArchive(sheet, destination));
        EXPECT_NE(errors.text().find(hostile.name.toStdString()), std::string::npos) << errors.text();
        EXPECT_EQ(entriesOf(parent), QStringList{QStringLiteral("sheet")});
        // Nothing of a refused archive stays, not even what came before the bad entry.
        EXPECT_EQ(entriesOf(destination), QStringList());
        // The destination is work/sheet in the home folder, so these look two levels up, beyond
        // the parent already listed.
        EXPECT_FALSE(QFileInfo::exists(pathInHome(QStringLiteral("x"))));
        EXPECT_FALSE(QFileInfo::exists(pathInHome(QStringLiteral("b"))));
    }
}

TEST_F(SystemArchiveTest, AFileIsNotWrittenThroughALinkAlreadyInTheDestination)
{
    // Flattened, the entry's name becomes thumb.jpg, exactly where the link stands. Opening that
    // path for writing would follow the link and overwrite target.jpg, so the unpacking has to
    // fail instead.
    const std::unique_ptr<SystemArchive> archive = archiveWith({storedZipEntry("a/thumb.jpg", "jpeg")});
    ASSERT_TRUE(archive);
    const QString destination = pathInHome(QStringLiteral("work/sheet"));
    ASSERT_TRUE(QDir().mkpath(destination));
    writeFile(QStringLiteral("target.jpg"), "kept");
    ASSERT_TRUE(
        QFile::link(pathInHome(QStringLiteral("target.jpg")), destination + QStringLiteral("/thumb.jpg")));
    const test::LogCapture errors(std::cerr);
    EXPECT_FALSE(archive->inflateArchive(sheet, destination));
    EXPECT_EQ(test::fileBytes(pathInHome(QStringLiteral("target.jpg"))), "kept");
}

TEST_F(SystemArchiveTest, GrabsTheFirstInnerEntryOfThatBaseName)
{
    const std::unique_ptr<SystemArchive> archive = archiveWith({storedZipEntry("one/thumb.jpg", "first"),
                                                                storedZipEntry("two/thumb.jpg", "second"),
                                                                storedZipEntry("thumb.jpgx", "x")});
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->grabInternalArchiveItem(sheet, QStringLiteral("thumb.jpg")), QByteArray("first"));
    // A name that is not in the inner archive gives an empty result, and so do an outer entry that
    // is no archive and one that does not exist.
    EXPECT_FALSE(archive->grabInternalArchiveItem(sheet, QStringLiteral("template.xml")));
    const test::LogCapture errors(std::cerr);
    EXPECT_FALSE(archive->grabInternalArchiveItem(QStringLiteral("lab.xml"), QStringLiteral("thumb.jpg")));
    EXPECT_FALSE(
        archive->grabInternalArchiveItem(QStringLiteral("missing.ovt"), QStringLiteral("thumb.jpg")));
}

TEST_F(SystemArchiveTest, ListsTemplateArchivesWithTheirEntries)
{
    const std::unique_ptr<SystemArchive> archive = archiveWith({storedZipEntry("template.xml", "<t/>")});
    ASSERT_TRUE(archive);
    const test::LogCapture log;
    archive->listSystemArchive();
    // The listing frames the whole with 64-character rules and sets a template archive's entries,
    // indented by a tab, between shorter ones; the template archive's own name is not printed.
    const std::string rule(64, '=');
    const std::string inner = "\t" + std::string(59, '-');
    EXPECT_EQ(log.text(), rule + "\nlab.xml\n" + inner + "\n\t'template.xml'\n" + inner + "\n" + rule + "\n");
}

TEST_F(SystemArchiveTest, WipingAFolderKeepsItEmptyAndWipingItsFileRemovesIt)
{
    writeFile(QStringLiteral("work/a.txt"), "a");
    writeFile(QStringLiteral("work/sub/b.txt"), "b");
    writeFile(QStringLiteral("outside/target.txt"), "kept");
    const QString folder = pathInHome(QStringLiteral("work"));
    // The link leads out of the wiped folder. Wiping has to remove the link itself and not go
    // through it, or target.txt would be lost.
    ASSERT_TRUE(QFile::link(pathInHome(QStringLiteral("outside")), folder + QStringLiteral("/link")));

    EXPECT_TRUE(CatalogManager::wipeSystemPath(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(entriesOf(folder).isEmpty());
    EXPECT_EQ(test::fileBytes(pathInHome(QStringLiteral("outside/target.txt"))), "kept");

    // Where wipeSystemPath leaves the folder standing, wipeSystemFile takes the folder away with
    // its content. After that both report success, since a path that is already gone counts as
    // wiped.
    writeFile(QStringLiteral("work/c.txt"), "c");
    EXPECT_TRUE(CatalogManager::wipeSystemFile(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(CatalogManager::wipeSystemFile(folder));
    EXPECT_TRUE(CatalogManager::wipeSystemPath(folder));
    EXPECT_TRUE(CatalogManager::wipeSystemFile(QString()));
}

} // namespace
} // namespace orvella
