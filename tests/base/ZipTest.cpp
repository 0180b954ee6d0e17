/*
 * Exercises ZipWriter, ZipReader and the FileUtils functions above them, from making and extending
 * archives to unpacking them. Good archives are checked against zipinfo and unzip; bad ones are
 * built with libzip or from raw entries, because the project's writer would not produce them. Two
 * rules run through the tests. A write takes effect at close(), so a failed or abandoned one
 * leaves what was there before, and a refused unzip leaves neither files nor folders behind.
 */
#include "base/FileUtils.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"

#include "support/FileFixtures.h"
#include "support/HostileArchives.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

#include <optional>
#include <vector>

namespace orvella {
namespace {

struct CraftedEntry
{
    enum Kind { File, Folder, SymbolicLink };
    // A folder's name must end in a slash: craftArchive() cuts off the last byte without looking
    // at it.
    QByteArray name;
    QByteArray data; // a link's target for a link
    Kind kind = File;
};

// Archives that our own writer would never make, written with libzip directly.
void craftArchive(const QString &path, const std::vector<CraftedEntry> &entries)
{
    // The function must return void for the ASSERT macros to work in it, and a failure ends just
    // this function and not the test that called it.
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const CraftedEntry &entry : entries) {
        if (entry.kind == CraftedEntry::Folder) {
            QByteArray name = entry.name;
            // zip_dir_add() adds the closing slash itself.
            name.chop(1);
            ASSERT_GE(zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8), 0) << zip_strerror(archive);
            continue;
        }
        zip_source_t *source
            = zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        if (entry.kind == CraftedEntry::SymbolicLink) {
            // Zip has no entry type for links: the Unix file mode sits in the upper 16 bits of the
            // external attributes, so S_IFLNK | 0777, which is 0xA1FF, becomes 0xA1FF0000. The
            // entry's data is then the link's target.
            ASSERT_EQ(
                zip_file_set_external_attributes(
                    archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16),
                0);
        }
    }
    // This is where libzip writes the file; an error in a source may not show before this call.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

class FileUtilsZip : public test::TempHomeTest
{
};

TEST_F(FileUtilsZip, ZippedFolderIsReadByTheUsersToolsAndReadsBackTheSame)
{
    QByteArray large;
    // The numbers 0 to 4999, each with a blank, make 23,890 bytes that deflate well.
    for (int i = 0; i < 5000; ++i)
        large += QByteArray::number(i) + ' ';
    // The length is needed because the data starts with a zero byte, at which a plain C string
    // would end. It takes in the zero that closes the literal as well.
    const QByteArray binary("\x00\x01\xff\xfe zip\r\n", 11);
    writeFile(QStringLiteral("source/a.txt"), large);
    writeFile(QStringLiteral("source/sub/b.txt"), binary);
    // Archives made from a folder hold files alone, so this folder is neither listed nor found
    // again after unpacking.
    QDir().mkpath(pathInHome(QStringLiteral("source/empty")));
    const QString zipPath = pathInHome(QStringLiteral("backup.zip"));

    int filesWritten = 0;
    ASSERT_TRUE(
        FileUtils::zipDirectory(pathInHome(QStringLiteral("source")), zipPath, [&] { ++filesWritten; }));
    EXPECT_EQ(filesWritten, 2);

    const test::OutsideToolRun names
        = test::runOutsideTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), zipPath});
    ASSERT_EQ(names.exitCode, 0) << names.output.toStdString();
    QStringList listed = names.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted because the order in which a folder's files are visited is not part of what is
    // promised here.
    listed.sort();
    EXPECT_EQ(listed, QStringList({QStringLiteral("a.txt"), QStringLiteral("sub/b.txt")}));

    const test::OutsideToolRun details
        = test::runOutsideTool(QStringLiteral("zipinfo"), {QStringLiteral("-v"), zipPath});
    ASSERT_EQ(details.exitCode, 0) << details.output.toStdString();
    // The verbose listing has one such line per entry, so a count of 2 means that even the tiny
    // binary file was deflated and not stored.
    EXPECT_EQ(
        details.output.count(QStringLiteral("compression method:                             deflated")), 2)
        << details.output.toStdString();

    const test::OutsideToolRun checked
        = test::runOutsideTool(QStringLiteral("unzip"), {QStringLiteral("-t"), zipPath});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();

    const QString byTool = pathInHome(QStringLiteral("by-tool"));
    // The same archive is unpacked by unzip and by FileUtils into separate folders. Each is
    // compared with the source bytes, so an error shared by our writer and reader would still
    // show.
    const test::OutsideToolRun extracted = test::runOutsideTool(
        QStringLiteral("unzip"), {QStringLiteral("-q"), zipPath, QStringLiteral("-d"), byTool});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output.toStdString();
    const QString byUs = pathInHome(QStringLiteral("by-us"));
    const IoResult<QStringList> ours = FileUtils::unzip(zipPath, byUs, ArchiveKind::UpdateArchive);
    ASSERT_TRUE(ours) << ours.errorMessage().toStdString();
    EXPECT_EQ(ours->size(), 2);

    for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("sub/b.txt")}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray expected = name == QLatin1String("a.txt") ? large : binary;
        EXPECT_EQ(test::contentsOf(QDir(byTool).filePath(name)), expected);
        EXPECT_EQ(test::contentsOf(QDir(byUs).filePath(name)), expected);
        // unzip() reports absolute paths, not entry names.
        EXPECT_TRUE(ours->contains(QDir(byUs).absoluteFilePath(name)));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(byUs).filePath(QStringLiteral("empty"))));
}

TEST_F(FileUtilsZip, ProgressIsToldAsEachFileGoesIntoTheArchive)
{
    const QString first = writeFile(QStringLiteral("first.txt"), "1");
    const QString second = writeFile(QStringLiteral("second.txt"), "2");
    IoResult<std::unique_ptr<ZipWriter>> zip = ZipWriter::create(pathInHome(QStringLiteral("p.zip")));
    ASSERT_TRUE(zip) << zip.errorMessage().toStdString();

    QStringList written;
    ASSERT_TRUE(zip.value()->addFile(
        first, QStringLiteral("first.txt"), [&] { written << QStringLiteral("first"); }));
    ASSERT_TRUE(zip.value()->addFile(
        second, QStringLiteral("second.txt"), [&] { written << QStringLiteral("second"); }));
    // addFile() just registers a file. The work, and with it each callback, happens in close(), so
    // whatever a callback refers to must live until then.
    EXPECT_TRUE(written.isEmpty());
    ASSERT_TRUE(zip.value()->close());
    EXPECT_EQ(written, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
}

TEST_F(FileUtilsZip, SingleFilesGoInUnderTheirNames)
{
    const QString file = writeFile(QStringLiteral("deep/folder/notes.txt"), "notes");
    const QString single = pathInHome(QStringLiteral("single.zip"));
    ASSERT_TRUE(FileUtils::zipFile(file, single));

    const QString several = pathInHome(QStringLiteral("several.zip"));
    IoResult<std::unique_ptr<ZipWriter>> zip = ZipWriter::create(several);
    ASSERT_TRUE(zip);
    // Backslashes in a name become slashes, so this name and the one in the next call are the same
    // entry and the second is refused as a duplicate.
    ASSERT_TRUE(FileUtils::zipFile(file, QStringLiteral("orders\\12\\notes.txt"), *zip.value()));
    const IoStatus duplicate = FileUtils::zipFile(file, QStringLiteral("orders/12/notes.txt"), *zip.value());
    EXPECT_FALSE(duplicate);
    EXPECT_TRUE(duplicate.errorMessage().contains(QStringLiteral("duplicate entry")))
        << duplicate.errorMessage().toStdString();
    // The refused duplicate must not spoil the writer: the entry added before it still gets
    // written.
    ASSERT_TRUE(zip.value()->close());

    const struct
    {
        QString archive;
        QString entry;
    } cases[] = {{single, QStringLiteral("notes.txt")}, {several, QStringLiteral("orders/12/notes.txt")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        const test::OutsideToolRun names
            = test::runOutsideTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), c.archive});
        EXPECT_EQ(names.output.trimmed(), c.entry);
        IoResult<std::unique_ptr<ZipReader>> reader = ZipReader::open(c.archive);
        ASSERT_TRUE(reader);
        // Reading takes a budget too, so that a single entry cannot fill the memory.
        const IoResult<QByteArray> bytes = reader.value()->readEntry(c.entry, ArchiveBudget::of(ArchiveKind::UpdateArchive));
        ASSERT_TRUE(bytes) << bytes.errorMessage().toStdString();
        EXPECT_EQ(bytes.value(), QByteArray("notes"));
        EXPECT_FALSE(reader.value()->readEntry(QStringLiteral("absent.txt"), ArchiveBudget::of(ArchiveKind::UpdateArchive)));
    }
}

TEST_F(FileUtilsZip, AnExtendedArchiveKeepsItsEntriesAndTakesNewOnesAfterThem)
{
    const QString zipPath = pathInHome(QStringLiteral("lab.zip"));
    ASSERT_TRUE(FileUtils::zipFile(writeFile(QStringLiteral("lab.xml"), "<lab/>"), zipPath));
    IoResult<std::unique_ptr<ZipWriter>> zip = ZipWriter::extend(zipPath);
    ASSERT_TRUE(zip) << zip.errorMessage().toStdString();
    const QString added = writeFile(QStringLiteral("added.xml"), "<added/>");
    // Names already in the archive count as taken, just like those added since it was opened. The
    // refusal leaves the writer usable for the next file.
    EXPECT_FALSE(zip.value()->addFile(added, QStringLiteral("lab.xml"))) << "a name the archive holds";
    ASSERT_TRUE(zip.value()->addFile(added, QStringLiteral("folder/added.xml")));
    ASSERT_TRUE(zip.value()->close());

    const test::OutsideToolRun names
        = test::runOutsideTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), zipPath});
    EXPECT_EQ(names.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({QStringLiteral("lab.xml"), QStringLiteral("folder/added.xml")}));
    EXPECT_EQ(test::runOutsideTool(QStringLiteral("unzip"),
                                   {QStringLiteral("-p"), zipPath, QStringLiteral("lab.xml")})
                  .output,
              QStringLiteral("<lab/>"));

    // extend() does not fall back to a new archive when there is none, nor does it overwrite a
    // file that is not a zip archive.
    EXPECT_FALSE(ZipWriter::extend(pathInHome(QStringLiteral("missing.zip"))));
    EXPECT_FALSE(ZipWriter::extend(added)) << "no zip archive";
}

TEST_F(FileUtilsZip, FailedWriteLeavesThePreviousArchive)
{
    const QString zipPath = pathInHome(QStringLiteral("kept.zip"));
    ASSERT_TRUE(FileUtils::zipFile(writeFile(QStringLiteral("old.txt"), "old"), zipPath));
    const QByteArray before = test::contentsOf(zipPath);

    const QString vanishing = writeFile(QStringLiteral("vanishing.txt"), "gone by close");
    {
        IoResult<std::unique_ptr<ZipWriter>> zip = ZipWriter::create(zipPath);
        ASSERT_TRUE(zip);
        ASSERT_TRUE(zip.value()->addFile(vanishing, QStringLiteral("vanishing.txt")));
        // Removed between addFile() and close(), which is possible because the contents are not
        // read until close(). The error therefore comes late and has to name the file.
        ASSERT_TRUE(QFile::remove(vanishing));
        const IoStatus closed = zip.value()->close();
        EXPECT_FALSE(closed);
        EXPECT_TRUE(closed.errorMessage().contains(QStringLiteral("vanishing.txt")))
            << closed.errorMessage().toStdString();
    }
    {
        // Destroyed without close(), the writer must discard its work and leave the archive at
        // this path alone.
        IoResult<std::unique_ptr<ZipWriter>> abandoned = ZipWriter::create(zipPath);
        ASSERT_TRUE(abandoned);
        ASSERT_TRUE(
            abandoned.value()->addFile(pathInHome(QStringLiteral("old.txt")), QStringLiteral("new.txt")));
    }
    EXPECT_EQ(test::contentsOf(zipPath), before);
    // The listing also shows that no temporary file stays beside the archive after either failure.
    EXPECT_EQ(test::namesIn(homePath()), QStringList({QStringLiteral("kept.zip"), QStringLiteral("old.txt")}));

    EXPECT_FALSE(ZipWriter::create(pathInHome(QStringLiteral("missing/folder/x.zip"))));
    // A folder cannot be the target; create() says so and does not wait for close().
    EXPECT_FALSE(ZipWriter::create(homePath()));
}

TEST_F(FileUtilsZip, AnOwnersArchiveAbandonedOrFailedLeavesNoFileAndAnEmptyOneIsTheOwnersAlone)
{
    const QString zipPath = pathInHome(QStringLiteral("owners.zip"));
    {
        // With OwnerOnly there is no earlier archive at this path, so after an abandoned or failed
        // write the right outcome is no file at all, not an empty or partial one.
        IoResult<std::unique_ptr<ZipWriter>> abandoned
            = ZipWriter::create(zipPath, ZipWriter::Access::OwnerOnly);
        ASSERT_TRUE(abandoned);
        const QString kept = writeFile(QStringLiteral("kept.txt"), "kept");
        ASSERT_TRUE(abandoned.value()->addFile(kept, QStringLiteral("kept.txt")));
    }
    EXPECT_FALSE(QFileInfo::exists(zipPath)) << "abandoned";
    const QString vanishing = writeFile(QStringLiteral("vanishing.txt"), "gone by close");
    {
        IoResult<std::unique_ptr<ZipWriter>> failed
            = ZipWriter::create(zipPath, ZipWriter::Access::OwnerOnly);
        ASSERT_TRUE(failed);
        ASSERT_TRUE(failed.value()->addFile(vanishing, QStringLiteral("vanishing.txt")));
        ASSERT_TRUE(QFile::remove(vanishing));
        EXPECT_FALSE(failed.value()->close());
    }
    EXPECT_FALSE(QFileInfo::exists(zipPath)) << "failed";

    // An archive closed without entries must still exist as a file that ZipReader can open, and it
    // needs the narrow permissions just as a filled one does.
    IoResult<std::unique_ptr<ZipWriter>> empty = ZipWriter::create(zipPath, ZipWriter::Access::OwnerOnly);
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty.value()->close());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(zipPath).constData(), &status), 0);
    // The mask 07777 keeps the permission bits and the three special ones and drops the file type,
    // so the test fails on any right beyond reading and writing by the owner.
    EXPECT_EQ(status.st_mode & 07777, mode_t(0600));
    IoResult<std::unique_ptr<ZipReader>> read = ZipReader::open(zipPath);
    ASSERT_TRUE(read) << read.errorMessage().toStdString();
    EXPECT_EQ(read.value()->entryCount(), 0);
}

TEST_F(FileUtilsZip, UnzipRefusesEveryEntryThatWouldLandOutsideTheFolder)
{
    const struct
    {
        const char *what;
        CraftedEntry bad;
        bool linkSubToOutside;
    } cases[] = {
        {"parent step", {"../evil.txt", "evil", CraftedEntry::File}, false},
        {"deeper parent steps", {"a/../../evil.txt", "evil", CraftedEntry::File}, false},
        {"absolute name", {"/abs.txt", "evil", CraftedEntry::File}, false},
        {"link entry", {"link", "../outside", CraftedEntry::SymbolicLink}, false},
        {"link already in the folder", {"sub/x.txt", "evil", CraftedEntry::File}, true},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString caseFolder = pathInHome(QStringLiteral("case%1").arg(++number));
        const QString outside = QDir(caseFolder).filePath(QStringLiteral("outside"));
        const QString out = QDir(caseFolder).filePath(QStringLiteral("out"));
        // writeFile() takes a path relative to the home folder, hence the conversion.
        writeFile(QDir(homePath()).relativeFilePath(QDir(outside).filePath(QStringLiteral("keep.txt"))),
                  "keep");
        if (c.linkSubToOutside) {
            // The output folder has to exist before the link can be made in it; in the other cases
            // unzip() must create it, and must remove it again on failure.
            QDir().mkpath(out);
            ASSERT_TRUE(QFile::link(outside, QDir(out).filePath(QStringLiteral("sub"))));
        }
        const QString zipPath = QDir(caseFolder).filePath(QStringLiteral("archive.zip"));
        // The bad entry stands between two good ones, so leaving first.txt behind or going on to
        // after.txt would both be noticed.
        craftArchive(
            zipPath,
            {{"first.txt", "first", CraftedEntry::File}, c.bad, {"after.txt", "after", CraftedEntry::File}});

        testing::internal::CaptureStdout();
        const IoResult<QStringList> result = FileUtils::unzip(zipPath, out, ArchiveKind::UpdateArchive);
        // Taken before the first ASSERT, which could otherwise leave the test with standard output
        // still captured.
        const std::string logged = testing::internal::GetCapturedStdout();

        ASSERT_FALSE(result);
        EXPECT_TRUE(result.errorMessage().startsWith(QStringLiteral("THERE WAS AN ERROR UNZIPPING A FILE ")))
            << result.errorMessage().toStdString();
        EXPECT_TRUE(result.errorMessage().contains(QString::fromUtf8(c.bad.name)));
        EXPECT_NE(logged.find(" THERE WAS AN ERROR UNZIPPING A FILE "), std::string::npos) << logged;

        // Nothing of the archive stays: not the entry before the bad one, not the folder made for it.
        if (c.linkSubToOutside) {
            // The folder and its link were there before the call, so cleaning up must spare them:
            // just what the extraction made may go.
            EXPECT_EQ(test::namesIn(out), QStringList({QStringLiteral("sub")}));
            EXPECT_EQ(test::namesIn(caseFolder),
                      QStringList(
                          {QStringLiteral("archive.zip"), QStringLiteral("out"), QStringLiteral("outside")}));
        } else {
            EXPECT_EQ(test::namesIn(caseFolder),
                      QStringList({QStringLiteral("archive.zip"), QStringLiteral("outside")}));
        }
        EXPECT_EQ(test::namesIn(outside), QStringList({QStringLiteral("keep.txt")}));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs.txt")));
    }
}

TEST_F(FileUtilsZip, AnArchiveOverItsBudgetIsRefusedAndLeavesNothing)
{
    constexpr qint64 mebibyte = qint64(1) << 20;
    constexpr qint64 gibibyte = qint64(1) << 30;
    // Small enough to be passed quickly: 4 MiB in all, 10 entries, 1 MiB for one entry, and a
    // ratio of 20.
    ArchiveBudget small;
    small.totalBytes = 4 * mebibyte;
    small.entries = 10;
    small.entryBytes = mebibyte;
    small.ratio = 20;
    const struct
    {
        const char *what;
        std::vector<test::RawZipEntry> entries; // none: 100,000 empty entries
        std::optional<ArchiveBudget> budget;    // none: the update archives' own
        bool outputFolderThere;                 // holding keep.txt
        const char *said;
    } cases[] = {
        {"a megabyte that unpacks to a gigabyte of zeros",
         {test::zerosZipEntry("zeros.bin", gibibyte)},
         std::nullopt,
         false,
         "it unpacks to more than the "},
        {"a hundred thousand entries", {}, std::nullopt, false, "it holds 100000 entries, more than the "},
        {"a header that declares less than its data",
         {test::storedZipEntry("keep.txt", "new"), test::zerosZipEntry("zeros.bin", gibibyte, 100)},
         small,
         true,
         "the entry zeros.bin unpacks to more than the "},
        {"an entry larger than one may be",
         {test::storedZipEntry("keep.txt", "new"), test::zerosZipEntry("zeros.bin", 2 * mebibyte)},
         small,
         true,
         "the entry zeros.bin unpacks to 2.00 MiB, more than the 1.00 MiB allowed"},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString caseFolder = pathInHome(QStringLiteral("case%1").arg(++number));
        const QString out = QDir(caseFolder).filePath(QStringLiteral("out"));
        QDir().mkpath(caseFolder);
        if (c.outputFolderThere)
            writeFile(QDir(homePath()).relativeFilePath(QDir(out).filePath(QStringLiteral("keep.txt"))),
                      "old");
        const QString zipPath = QDir(caseFolder).filePath(QStringLiteral("bomb.zip"));
        const QByteArray archive = c.entries.empty() ? test::manyEntriesZip(100000) : test::rawZip(c.entries);
        // Deflate shrinks zeros about a thousandfold, so even a gibibyte takes up about one
        // mebibyte here; this check keeps the test files small.
        ASSERT_LT(archive.size(), 10 * mebibyte);
        ASSERT_TRUE(test::writeArchive(zipPath, archive));

        // The kind of archive brings its own budget, which is replaced only where a case sets one.
        FileUtils::UnzipOptions options(ArchiveKind::UpdateArchive);
        if (c.budget)
            options.budget = *c.budget;
        testing::internal::CaptureStdout();
        const IoResult<QStringList> result = FileUtils::unzip(zipPath, out, options);
        const std::string logged = testing::internal::GetCapturedStdout();

        ASSERT_FALSE(result);
        EXPECT_TRUE(result.errorMessage().startsWith(QStringLiteral("THERE WAS AN ERROR UNZIPPING A FILE ")
                                                     + zipPath))
            << result.errorMessage().toStdString();
        EXPECT_TRUE(result.errorMessage().contains(QLatin1String(c.said)))
            << result.errorMessage().toStdString();
        EXPECT_NE(logged.find(" THERE WAS AN ERROR UNZIPPING A FILE "), std::string::npos) << logged;
        if (c.outputFolderThere) {
            EXPECT_EQ(test::namesIn(out), QStringList({QStringLiteral("keep.txt")}));
            EXPECT_EQ(test::contentsOf(QDir(out).filePath(QStringLiteral("keep.txt"))), QByteArray("old"));
        } else {
            EXPECT_EQ(test::namesIn(caseFolder), QStringList({QStringLiteral("bomb.zip")}));
        }
    }
}

TEST_F(FileUtilsZip, UnzipFolderEntriesListenerAndOverwrite)
{
    const QString out = pathInHome(QStringLiteral("out"));

    const QString nested = pathInHome(QStringLiteral("nested.zip"));
    craftArchive(nested, {{"x/", "", CraftedEntry::Folder}, {"x/y/z.txt", "z", CraftedEntry::File}});
    std::vector<qint64> told;
    FileUtils::UnzipListener listener;
    listener.entryCount = [&](qint64 entries) {
        // Stored as a negative number so that one list can hold both callbacks and show their
        // order: -2 for the two entries announced, then 1 and 2 as each is done.
        told.push_back(-entries);
    };
    listener.entryDone = [&](qint64 done) {
        told.push_back(done);
    };
    const IoResult<QStringList> files = FileUtils::unzip(nested, out, ArchiveKind::UpdateArchive, listener);
    ASSERT_TRUE(files) << files.errorMessage().toStdString();
    // The folder entry x/ counts in the progress but not in the result, which lists files alone.
    EXPECT_EQ(files.value(), QStringList({QDir(out).absoluteFilePath(QStringLiteral("x/y/z.txt"))}));
    EXPECT_EQ(test::contentsOf(QDir(out).filePath(QStringLiteral("x/y/z.txt"))), QByteArray("z"));
    EXPECT_EQ(told, std::vector<qint64>({-2, 1, 2}));

    const QString folderOnly = pathInHome(QStringLiteral("folder-only.zip"));
    craftArchive(folderOnly, {{"only/", "", CraftedEntry::Folder}});
    const IoResult<QStringList> none = FileUtils::unzip(folderOnly, out, ArchiveKind::UpdateArchive);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    // A folder entry by itself creates nothing; folders appear because a file needs them, as x/y
    // did above.
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("only"))));

    // Longer than its replacement on purpose: writing "new" over it without cutting the file would
    // leave "new and longer".
    writeFile(QStringLiteral("out/x/y/z.txt"), "old and longer");
    craftArchive(nested, {{"x/y/z.txt", "new", CraftedEntry::File}});
    ASSERT_TRUE(FileUtils::unzip(nested, out, ZipReader::OpenMode::ReadAndDeleteAfter, ArchiveKind::UpdateArchive));
    EXPECT_EQ(test::contentsOf(QDir(out).filePath(QStringLiteral("x/y/z.txt"))), QByteArray("new"));
    // In this mode the archive itself is deleted after it has been unpacked.
    EXPECT_FALSE(QFileInfo::exists(nested));
}

TEST_F(FileUtilsZip, UnzipMakesNoFolderForNothingToExtract)
{
    const QString notZip = writeFile(QStringLiteral("not.zip"), "this is plain text, not an archive");
    const QString empty = pathInHome(QStringLiteral("empty.zip"));
    IoResult<std::unique_ptr<ZipWriter>> writer = ZipWriter::create(empty);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer.value()->close());

    // An archive without entries is a success with an empty list, unlike a file that is missing or
    // is no archive, yet none of the three may create the output folder.
    const struct
    {
        const char *what;
        QString archive;
        bool ok;
    } cases[] = {
        {"not a zip archive", notZip, false},
        {"missing archive", pathInHome(QStringLiteral("missing.zip")), false},
        {"archive without entries", empty, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share this path, which works only as long as none of them creates it.
        const QString out = pathInHome(QStringLiteral("out"));
        const IoResult<QStringList> result = FileUtils::unzip(c.archive, out, ArchiveKind::UpdateArchive);
        EXPECT_EQ(result.ok(), c.ok) << result.errorMessage().toStdString();
        if (result) {
            EXPECT_TRUE(result->isEmpty());
        }
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    EXPECT_FALSE(FileUtils::unzip(QString(), pathInHome(QStringLiteral("out")), ArchiveKind::UpdateArchive));
    // The cast selects the overload that takes a reader, and a null one is answered with an error
    // status.
    EXPECT_EQ(FileUtils::unzip(static_cast<ZipReader *>(nullptr), homePath(), FileUtils::UnzipOptions(ArchiveKind::UpdateArchive)).errorMessage(),
              QStringLiteral("zip file is null"));
}

} // namespace
} // namespace orvella
