/*
 * Checks the file helpers on real files in a temporary home: writing, syncing, renaming, naming,
 * listing, zipping, copying, deleting and reading. A test lays out files, folders and links, calls
 * one helper, and then looks at the disk as well as at the returned status. Much of it concerns
 * failure: the old contents must survive, no stray file may be left, and the message must name the
 * path. Links get a test of their own, since following one could loop or reach outside the tree.
 */
#include "base/FileUtils.h"

#include "support/EventWait.h"
#include "support/FileFixtures.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <vector>

namespace orvella {
namespace {

// Keeps the order of the paths, so that tests can compare the order of a listing as well as its
// contents.
QStringList relativeTo(const QString &folder, const QStringList &paths)
{
    QStringList relative;
    for (const QString &path : paths)
        relative << QDir(folder).relativeFilePath(path);
    return relative;
}

// Sorts its own copy, for listings whose order is not under test. Capitals sort before small
// letters, so C.TXT comes ahead of a.txt.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

class FileUtilsTest : public test::TempHomeTest
{
protected:
    // Makes a symbolic link at the path below home pointing at the target as written.
    void link(const QString &target, const QString &relativePath) const
    {
        const QString path = pathInHome(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // An ASSERT leaves only the function it stands in, so a failure here is recorded but does
        // not stop the calling test.
        ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
    }
};

TEST_F(FileUtilsTest, WritingAFileReplacesItWholeOrLeavesIt)
{
    const QString path = pathInHome(QStringLiteral("written.txt"));
    ASSERT_TRUE(FileUtils::writeFile(path, QByteArray("first")).ok());
    // The second text must replace the first completely, not be added to it.
    ASSERT_TRUE(FileUtils::writeFile(path, QByteArray("second")).ok());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));

    // The parent folder is missing, and writeFile must report that rather than make the folder.
    const QString unreachable = pathInHome(QStringLiteral("no such folder/written.txt"));
    const IoStatus failed = FileUtils::writeFile(unreachable, QByteArray("x"));
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.errorMessage().startsWith(unreachable + QStringLiteral(": ")))
        << failed.errorMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(unreachable));
}

TEST_F(FileUtilsTest, SyncingABatchSkipsFilesGoneSinceAndNamesOneThatCannotBeOpened)
{
    // Enough files over two folders that every syncing thread has several.
    QStringList files;
    // The remainder of i / 2 picks the folder, so files 0, 2, 4 and so on go to batch/0 and the
    // odd ones to batch/1, 50 in each.
    for (int i = 0; i < 100; ++i) {
        const QString path = pathInHome(QStringLiteral("batch/%1/f%2.xml").arg(i % 2).arg(i));
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(FileUtils::writeFileUnsynced(path, QByteArray::number(i)).ok());
        files << path;
    }
    // The removed path stays in the list, so syncFiles meets a name that no longer exists.
    ASSERT_TRUE(QFile::remove(files.at(7)));
    EXPECT_TRUE(FileUtils::syncFiles(files).ok()) << "a file replaced or deleted since is no failure";
    EXPECT_TRUE(FileUtils::syncFiles({}).ok());

    // A path below a plain file can never be opened.
    const QString blocked = files.at(3) + QStringLiteral("/inside.xml");
    // The blocked path stands in the middle of the batch, after files 10 to 29 and before 30 to
    // 99. Its parent is a plain file, so opening it fails with a different error from that of a
    // missing file and must not be passed over. Files 0 to 9, with the removed file 7, are left
    // out.
    const IoStatus failed = FileUtils::syncFiles(files.mid(10, 20) + QStringList{blocked} + files.mid(30));
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.errorMessage().startsWith(blocked)) << failed.errorMessage().toStdString();
    // Starts after the removed file 7. Syncing, even in a batch that failed, must leave the
    // contents as they were.
    for (int i = 8; i < 100; ++i) {
        QFile file(files.at(i));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray::number(i));
    }
}

TEST_F(FileUtilsTest, ARenameNeverReplacesWhatHoldsTheName)
{
    // Gives an empty array for a file that cannot be opened too, so it is compared with texts that
    // are not empty.
    const auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString source = writeFile(QStringLiteral("lab.xml"), "new catalogue");
    const QString target = pathInHome(QStringLiteral("7.lab"));
    ASSERT_TRUE(FileUtils::renameNoReplace(source, target).ok());
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(contents(target), QByteArray("new catalogue"));

    // The first rename moved lab.xml away, so the same name is free to be written again.
    const QString second = writeFile(QStringLiteral("lab.xml"), "another catalogue");
    const IoStatus taken = FileUtils::renameNoReplace(second, target);
    EXPECT_FALSE(taken.ok());
    // The message names the target, the path that stood in the way, followed by the system's own
    // text.
    EXPECT_EQ(taken.errorMessage(), target + QStringLiteral(" (File exists)"));
    EXPECT_EQ(contents(target), QByteArray("new catalogue"));
    EXPECT_EQ(contents(second), QByteArray("another catalogue"));

    // A dangling link holds its name although QFileInfo::exists, which follows links, answers
    // false for it. A check made that way would take the name for free, and the rename has to
    // refuse it all the same.
    link(pathInHome(QStringLiteral("nowhere")), QStringLiteral("broken.lab"));
    EXPECT_FALSE(FileUtils::renameNoReplace(second, pathInHome(QStringLiteral("broken.lab"))).ok());
    EXPECT_TRUE(QFileInfo::exists(second));
}

TEST_F(FileUtilsTest, AReplacingRenameTakesTheNameInOneStepOrLeavesBoth)
{
    const auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString target = writeFile(QStringLiteral("3.ap"), "old page");
    const QString source = writeFile(QStringLiteral("staged/3.ap"), "new page");
    // Unlike renameNoReplace, this call takes over a name already in use, and the source name is
    // gone afterwards.
    ASSERT_TRUE(FileUtils::replaceFile(source, target).ok());
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(contents(target), QByteArray("new page"));

    const QString again = writeFile(QStringLiteral("staged/4.ap"), "another page");
    const QString folder = pathInHome(QStringLiteral("4.ap"));
    // Writing a file below 4.ap makes 4.ap a folder, which a file cannot replace.
    writeFile(QStringLiteral("4.ap/inside"), "kept");
    const IoStatus taken = FileUtils::replaceFile(again, folder);
    EXPECT_FALSE(taken.ok());
    // Only the start is compared, as the system's reason follows inside the brackets.
    EXPECT_TRUE(taken.errorMessage().startsWith(folder + QStringLiteral(" (")))
        << taken.errorMessage().toStdString();
    EXPECT_EQ(contents(again), QByteArray("another page"));
    EXPECT_EQ(contents(folder + QStringLiteral("/inside")), QByteArray("kept"));
}

TEST_F(FileUtilsTest, NamingHelpers)
{
    // One row is one call with the files it needs. The call is stored and not run at once, because
    // the row's files are made only in the loop below.
    struct NamingCase
    {
        const char *what;
        std::function<QString()> call;
        QString expected;      // "<home>" stands for the temporary home folder
        QStringList present{}; // files below home before the call; "a -> b" is a link to b
        QStringList after{};   // "+path" exists afterwards, "-path" does not; "/" at the end for a folder
    };
    const QString null;
    const auto yesNo = [](bool value) {
        // Turns a yes or no into text, so that these rows fit the same table as those that return
        // a name.
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    const auto inHome = [this](const char *path) {
        return pathInHome(QString::fromUtf8(path));
    };
    // A unique name gets its number before the last dot: with a.jpg and a_1.jpg taken the answer
    // is a_2.jpg. In .profile the last dot is the first character, which gives _1.profile. The
    // name is only worked out, so the rows marked "-" check that no file was made. For folders,
    // makeDirExist also returns the path of a plain file that is already there.
    const std::vector<NamingCase> cases = {
        {"unique name after a_1",
         [&] { return FileUtils::createUniqueFile(inHome("a.jpg")); },
         "<home>/a_2.jpg",
         {"a.jpg", "a_1.jpg"},
         {"-a_2.jpg"}},
        {"unique name without extension",
         [&] { return FileUtils::createUniqueFile(inHome("notes")); },
         "<home>/notes_1",
         {"notes"}},
        {"unique name of a dot file",
         [&] { return FileUtils::createUniqueFile(inHome(".profile")); },
         "<home>/_1.profile",
         {".profile"}},
        {"unique name cut at the last dot",
         [&] { return FileUtils::createUniqueFile(inHome("photo.v2.jpg")); },
         "<home>/photo.v2_1.jpg",
         {"photo.v2.jpg"}},
        {"free name kept",
         [&] { return FileUtils::createUniqueFile(inHome("free.jpg")); },
         "<home>/free.jpg",
         {},
         {"-free.jpg"}},
        {"a dangling link takes its name",
         [&] { return FileUtils::createUniqueFile(inHome("gone.txt")); },
         "<home>/gone_1.txt",
         {"gone.txt -> nowhere"}},
        {"unique name of null", [] { return FileUtils::createUniqueFile(QString()); }, null},
        {"all ten removed",
         [] { return FileUtils::removeSpecialCharacters("a\\b/c:d*e?f\"g<h>i|j~k"); },
         "abcdefghijk"},
        {"remove from null", [] { return FileUtils::removeSpecialCharacters(QString()); }, null},
        {"remove from empty", [] { return FileUtils::removeSpecialCharacters(QString("")); }, ""},
        {"replaced by underscore", [] { return FileUtils::replaceSpecialCharacters("a/b:c", '_'); }, "a_b_c"},
        {"tilde replaced too",
         [] { return FileUtils::replaceSpecialCharacters("~x|y.jpg", '-'); },
         "-x-y.jpg"},
        {"replace in null", [] { return FileUtils::replaceSpecialCharacters(QString(), '_'); }, null},
        {"plain name contains none",
         [&] { return yesNo(FileUtils::containsSpecialCharacter("Lab 5 (2).jpg")); },
         "false"},
        {"tilde is special", [&] { return yesNo(FileUtils::containsSpecialCharacter("backup~")); }, "true"},
        {"null contains none",
         [&] { return yesNo(FileUtils::containsSpecialCharacter(QString())); },
         "false"},
        {"one character removed", [] { return FileUtils::removeCharacter("a.b.c", '.'); }, "abc"},
        {"remove character from null", [] { return FileUtils::removeCharacter(QString(), '.'); }, null},
        {"line returns removed", [] { return FileUtils::removeLineReturns("a\r\nb\rc\nd"); }, "abcd"},
        {"only line returns", [] { return FileUtils::removeLineReturns("\n\r"); }, ""},
        {"line returns of null", [] { return FileUtils::removeLineReturns(QString()); }, null},
        {"folder made with parents",
         [&] { return FileUtils::makeDirExist(inHome("new/deeper")); },
         "<home>/new/deeper",
         {},
         {"+new/deeper/"}},
        {"folder path normalised",
         [&] { return FileUtils::makeDirExist(homePath() + "//x//y/"); },
         "<home>/x/y",
         {},
         {"+x/y/"}},
        {"existing folder",
         [&] { return FileUtils::makeDirExist(inHome("kept")); },
         "<home>/kept",
         {"kept/inside.txt"},
         {"+kept/inside.txt"}},
        {"plain file stays a file",
         [&] { return FileUtils::makeDirExist(inHome("plain")); },
         "<home>/plain",
         {"plain"},
         {"+plain"}},
        {"no parent folder", [] { return FileUtils::makeDirExist("bare"); }, null},
        {"folder of null", [] { return FileUtils::makeDirExist(QString()); }, null},
        {"parent made, file not",
         [&] { return FileUtils::makeParentExist(inHome("p/q/file.txt")); },
         "<home>/p/q/file.txt",
         {},
         {"+p/q/", "-p/q/file.txt"}},
        {"parent of a bare name", [] { return FileUtils::makeParentExist("file.txt"); }, "file.txt"},
    };

    for (const NamingCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the home before each row, since a file left by an earlier row could change which
        // names are taken.
        QDir(homePath()).removeRecursively();
        QDir().mkpath(homePath());
        for (const QString &present : c.present) {
            // "gone.txt -> nowhere" splits into two parts and becomes a link named gone.txt to
            // nowhere; a name without the arrow stays one part and becomes a plain file.
            const QStringList linkParts = present.split(QStringLiteral(" -> "));
            if (linkParts.size() == 2)
                link(linkParts[1], linkParts[0]);
            else
                writeFile(present, "x");
        }
        const QString result = c.call();
        QString expected = c.expected;
        if (!expected.isNull())
            expected.replace(QStringLiteral("<home>"), homePath());
        // Null and empty compare equal in Qt, so null is checked on its own. This tells "only line
        // returns", which expects an empty text, from "line returns of null".
        EXPECT_EQ(result.isNull(), expected.isNull());
        EXPECT_EQ(result, expected);
        for (const QString &check : c.after) {
            // Cuts off the leading sign; the sign itself is read again below as the expected
            // answer.
            const QString path = check.mid(1);
            const QFileInfo info(pathInHome(path));
            // "+x/y/" asks for a folder and "+plain" for a plain file, so a folder made in place
            // of a file would not pass.
            const bool found = path.endsWith(QLatin1Char('/')) ? info.isDir() : info.isFile();
            EXPECT_EQ(found, check.startsWith(QLatin1Char('+'))) << check.toStdString();
        }
    }
}

TEST_F(FileUtilsTest, ListingInSequencePutsFilesBeforeFoldersDepthFirst)
{
    // Several folders carry names ending in .txt, and b9 and b10 tell counting order from letter
    // order: as plain text b10 would come first.
    for (const char *file : {"tree/b10.txt",
                             "tree/b9.txt",
                             "tree/C.TXT",
                             "tree/notes.jpg",
                             "tree/a.txt/inner10.txt",
                             "tree/a.txt/inner2.txt",
                             "tree/a.txt/deep.txt/d.txt",
                             "tree/m.txt/m.txt",
                             "tree/skip/s.txt"})
        writeFile(QString::fromUtf8(file), "x");
    const QString tree = pathInHome(QStringLiteral("tree"));

    // The filter sees folder names too, so "skip" is never entered.
    EXPECT_EQ(
        relativeTo(tree, FileUtils::getSubDirectoryFilesInSequence(tree, FileUtils::getFileFilter(".TXT"))),
        QStringList({"b9.txt",
                     "b10.txt",
                     "C.TXT",
                     "a.txt/inner2.txt",
                     "a.txt/inner10.txt",
                     "a.txt/deep.txt/d.txt",
                     "m.txt/m.txt"}));
    // An empty filter lets everything through, so notes.jpg and the skip folder appear as well.
    // Within a.txt its own files come first, inner2 before inner10, and then the folder deep.txt.
    EXPECT_EQ(relativeTo(tree, FileUtils::getSubDirectoryFilesInSequence(tree, {})),
              QStringList({"b9.txt",
                           "b10.txt",
                           "C.TXT",
                           "notes.jpg",
                           "a.txt/inner2.txt",
                           "a.txt/inner10.txt",
                           "a.txt/deep.txt/d.txt",
                           "m.txt/m.txt",
                           "skip/s.txt"}));
    // The order of this listing is not under test, so both sides are compared in sorted form.
    EXPECT_EQ(sorted(relativeTo(tree, FileUtils::getSubDirectoryFiles(tree))),
              QStringList({"C.TXT",
                           "a.txt/deep.txt/d.txt",
                           "a.txt/inner10.txt",
                           "a.txt/inner2.txt",
                           "b10.txt",
                           "b9.txt",
                           "m.txt/m.txt",
                           "notes.jpg",
                           "skip/s.txt"}));
    // A missing folder gives an empty list.
    EXPECT_TRUE(FileUtils::getSubDirectoryFiles(pathInHome(QStringLiteral("missing"))).isEmpty());

    FileUtils::SubDirectoryFiles listing;
    const QStringList first = listing.list(tree + "/m.txt", {}, true);
    // The same listing object is used a second time: its result must hold only the file of this
    // folder, without m.txt left over from the call before.
    EXPECT_EQ(listing.list(tree + "/skip", {}, true), QStringList({tree + "/skip/s.txt"}));
    EXPECT_EQ(first, QStringList({tree + "/m.txt/m.txt"}));
}

TEST_F(FileUtilsTest, LinksAreNeverFollowedIntoFolders)
{
    writeFile(QStringLiteral("outside/o.txt"), "outside");
    writeFile(QStringLiteral("tree/real.txt"), "real");
    writeFile(QStringLiteral("tree/sub/s.txt"), "s");
    link(pathInHome(QStringLiteral("outside/o.txt")), QStringLiteral("tree/linkToFile"));
    link(pathInHome(QStringLiteral("outside")), QStringLiteral("tree/linkToFolder"));
    // Points at the folder it lies in, so a walk that followed it would find the same tree again
    // and again. The link named back, one line down, does the same from the folder below.
    link(QStringLiteral("."), QStringLiteral("tree/loop"));
    link(QStringLiteral(".."), QStringLiteral("tree/sub/back"));
    // ping and pong point at each other and never lead to a file, so they belong in no listing.
    link(QStringLiteral("pong"), QStringLiteral("tree/ping"));
    link(QStringLiteral("ping"), QStringLiteral("tree/pong"));
    const QString tree = pathInHome(QStringLiteral("tree"));
    // A link to a file counts as a file for listing and zipping; links to folders and links that
    // lead nowhere are left out.
    const QStringList files({"linkToFile", "real.txt", "sub/s.txt"});

    EXPECT_EQ(sorted(relativeTo(tree, FileUtils::getSubDirectoryFiles(tree))), files);
    EXPECT_EQ(relativeTo(tree, FileUtils::getSubDirectoryFilesInSequence(tree, {})),
              QStringList({"linkToFile", "real.txt", "sub/s.txt"}));

    // The archive lies beside the tree and not in it, so it cannot turn up among its own entries.
    const QString zipPath = pathInHome(QStringLiteral("tree.zip"));
    ASSERT_TRUE(FileUtils::zipDirectory(tree, zipPath));
    // zipinfo -1 prints one entry name per line, which gives a view of the archive that does not
    // depend on the program's own reader.
    const test::OutsideToolRun names
        = test::runOutsideTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), zipPath});
    EXPECT_EQ(sorted(names.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)), files)
        << names.output.toStdString();
    IoResult<std::unique_ptr<ZipReader>> reader = ZipReader::open(zipPath);
    ASSERT_TRUE(reader);
    // The entry holds the contents of the file the link points to, not the link itself.
    EXPECT_EQ(reader.value()->readEntry(QStringLiteral("linkToFile"), ArchiveBudget::of(ArchiveKind::UpdateArchive)).value(), QByteArray("outside"));

    const QString copy = pathInHome(QStringLiteral("copy"));
    // The notes about skipped links are read from standard output, so the capture has to begin
    // before the copy and be collected after it.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(FileUtils::copyDirectory(tree, copy));
    const QString logged = QString::fromStdString(testing::internal::GetCapturedStdout());
    // Copying is stricter than listing: linkToFile, which was listed and zipped, is not copied.
    EXPECT_EQ(sorted(relativeTo(copy, FileUtils::getSubDirectoryFiles(copy))),
              QStringList({"real.txt", "sub/s.txt"}));
    EXPECT_EQ(test::namesIn(copy), QStringList({"real.txt", "sub"}));
    for (const char *skipped :
         {"tree/linkToFile", "tree/linkToFolder", "tree/loop", "tree/sub/back", "tree/ping"}) {
        // Each skipped link must be named exactly once, with its full path.
        SCOPED_TRACE(skipped);
        EXPECT_EQ(logged.count(QStringLiteral(" SKIPPING A LINK WHILE COPYING ")
                               + pathInHome(QString::fromUtf8(skipped))),
                  1)
            << logged.toStdString();
    }

    // Deleting a link to a folder must remove the link and leave the folder behind it alone.
    link(pathInHome(QStringLiteral("outside")), QStringLiteral("topLink"));
    EXPECT_TRUE(FileUtils::deleteFile(pathInHome(QStringLiteral("topLink"))));
    EXPECT_TRUE(FileUtils::deleteDir(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    // Asks for the link itself, since exists would follow it and report on the folder it points
    // to.
    EXPECT_FALSE(QFileInfo(pathInHome(QStringLiteral("topLink"))).isSymLink());
    // Both the deleted tree and the top link pointed into this folder, and its file must have
    // survived both.
    EXPECT_EQ(test::contentsOf(pathInHome(QStringLiteral("outside/o.txt"))), QByteArray("outside"));
}

TEST_F(FileUtilsTest, CopyingReplacesWholeFilesOrNothing)
{
    const QString source = writeFile(QStringLiteral("source.txt"), "new contents");
    const QString destination = writeFile(QStringLiteral("folder/destination.txt"), "old");
    ASSERT_TRUE(FileUtils::copyFile(source, destination));
    EXPECT_EQ(test::contentsOf(destination), QByteArray("new contents"));

    // Puts the old text back, since the copy above has replaced it and each failure below is
    // measured against "old".
    writeFile(QStringLiteral("folder/destination.txt"), "old");
    link(source, QStringLiteral("alias.txt"));
    // The failures come at different stages. /proc/self/mem can be opened, but reading it from the
    // start fails, so that row fails only once copying is under way; the alias reaches the source
    // under another name, so comparing the two paths as text would not notice it.
    const struct
    {
        const char *what;
        QString from;
        QString to;
    } failures[] = {
        {"onto itself", source, source},
        {"onto itself through a link", pathInHome(QStringLiteral("alias.txt")), source},
        {"missing source", pathInHome(QStringLiteral("missing.txt")), destination},
        {"source failing while read", QStringLiteral("/proc/self/mem"), destination},
        {"source is a folder", pathInHome(QStringLiteral("folder")), destination},
        {"destination in a missing folder", source, pathInHome(QStringLiteral("missing/x.txt"))},
        {"null source", QString(), destination},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.what);
        const IoStatus status = FileUtils::copyFile(c.from, c.to);
        EXPECT_FALSE(status);
        EXPECT_FALSE(status.errorMessage().isEmpty());
        EXPECT_EQ(test::contentsOf(source), QByteArray("new contents"));
        EXPECT_EQ(test::contentsOf(destination), QByteArray("old"));
        // The folder must hold nothing but the destination, so a failed copy leaves no
        // half-written file beside it.
        EXPECT_EQ(test::namesIn(pathInHome(QStringLiteral("folder"))), QStringList({"destination.txt"}));
    }

    QBuffer input;
    input.setData("from a stream");
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    ASSERT_TRUE(FileUtils::copyFile(input, destination));
    // copyFile closes the stream it is given, so a caller cannot go on reading from it.
    EXPECT_FALSE(input.isOpen());
    EXPECT_EQ(test::contentsOf(destination), QByteArray("from a stream"));
}

TEST_F(FileUtilsTest, CopyingFolders)
{
    writeFile(QStringLiteral("tree/a.txt"), "a");
    writeFile(QStringLiteral("tree/sub/b.txt"), "b");
    // An empty folder has no file to bring it along, so it must be copied for its own sake.
    QDir().mkpath(pathInHome(QStringLiteral("tree/empty")));
    const QString tree = pathInHome(QStringLiteral("tree"));

    // The target folder already exists and holds a file of the same name, which the copy has to
    // overwrite.
    writeFile(QStringLiteral("copy/a.txt"), "to be overwritten");
    ASSERT_TRUE(FileUtils::copyDirectory(tree, pathInHome(QStringLiteral("copy"))));
    EXPECT_EQ(test::contentsOf(pathInHome(QStringLiteral("copy/a.txt"))), QByteArray("a"));
    EXPECT_EQ(test::contentsOf(pathInHome(QStringLiteral("copy/sub/b.txt"))), QByteArray("b"));
    EXPECT_TRUE(QFileInfo(pathInHome(QStringLiteral("copy/empty"))).isDir());

    // A copy into the tree itself ends, holding the tree as it was.
    ASSERT_TRUE(FileUtils::copyDirectory(tree, tree + "/backup/inner"));
    // Only the two original files may appear. A copy that also took in its own output would hold
    // backup/inner again inside itself.
    EXPECT_EQ(
        sorted(relativeTo(tree + "/backup/inner", FileUtils::getSubDirectoryFiles(tree + "/backup/inner"))),
        QStringList({"a.txt", "sub/b.txt"}));

    EXPECT_EQ(FileUtils::copyDirectory(QString(), tree).errorMessage(),
              QStringLiteral("One or more of the files is null "));
    // The last copy left a.txt in the tree as a plain file, which cannot take in a folder.
    EXPECT_EQ(FileUtils::copyDirectory(tree, pathInHome(QStringLiteral("tree/a.txt"))).errorMessage(),
              QStringLiteral("The file being copied to is not a folder"));
}

TEST_F(FileUtilsTest, DeletingReportsWhatCouldNotBeDeleted)
{
    // A null path and a missing file both count as failures, not as work already done.
    EXPECT_FALSE(FileUtils::deleteFile(QString()));
    EXPECT_FALSE(FileUtils::deleteFile(pathInHome(QStringLiteral("missing"))));
    const QString single = writeFile(QStringLiteral("single.txt"), "x");
    EXPECT_TRUE(FileUtils::deleteFile(single));
    EXPECT_FALSE(QFileInfo::exists(single));

    // Root may delete in spite of the permissions set below, so the rest of the test would prove
    // nothing there.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root from deleting";
    writeFile(QStringLiteral("tree/free.txt"), "x");
    writeFile(QStringLiteral("tree/locked/held.txt"), "x");
    writeFile(QStringLiteral("tree/other/free.txt"), "x");
    const QString locked = pathInHome(QStringLiteral("tree/locked"));
    // Read and execute without write lets the folder be listed and entered, but no entry can be
    // removed from it.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(FileUtils::deleteFile(pathInHome(QStringLiteral("tree"))));
    // Gives the write permission back, as otherwise the folder could not be deleted later either.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // One locked folder does not stop the rest: free.txt and the whole of other are gone, while
    // locked remains with its file.
    EXPECT_EQ(test::namesIn(pathInHome(QStringLiteral("tree"))), QStringList({"locked"}));
    EXPECT_TRUE(QFileInfo::exists(locked + "/held.txt"));
}

TEST_F(FileUtilsTest, ReadsFilesAsUtf8)
{
    // Holds characters of two, three and four bytes in UTF-8; the last one also takes two units in
    // a QString.
    const QString text = QStringLiteral("Grüße, 5 € \U0001F4F7\nline two");
    const QString file = writeFile(QStringLiteral("text.txt"), text.toUtf8());
    const QString empty = writeFile(QStringLiteral("empty.txt"), QByteArray());
    // Both readers are called through the same pointer type and must behave alike in every check
    // below.
    for (const auto read : {&FileUtils::readFileToString, &FileUtils::readFileToStringByteArray}) {
        const IoResult<QString> whole = read(file);
        ASSERT_TRUE(whole) << whole.errorMessage().toStdString();
        EXPECT_EQ(whole.value(), text);
        const IoResult<QString> nothing = read(empty);
        ASSERT_TRUE(nothing);
        // An empty file gives an empty but not null text, so callers can tell it from having no
        // text at all.
        EXPECT_FALSE(nothing.value().isNull());
        EXPECT_TRUE(nothing.value().isEmpty());
        EXPECT_FALSE(read(pathInHome(QStringLiteral("missing.txt"))));
        // A folder is refused like a missing file.
        EXPECT_FALSE(read(homePath()));
    }
}

TEST_F(FileUtilsTest, StandardFolders)
{
    // The home folder is the temporary one of the fixture, and the desktop follows from it; the
    // programs folder is a fixed path.
    EXPECT_EQ(FileUtils::getUserHomeDir(), homePath());
    EXPECT_EQ(FileUtils::getDesktop(), homePath() + "/Desktop");
    EXPECT_EQ(FileUtils::getProgramFilesDir(), QStringLiteral("/usr/bin/"));
}

TEST_F(FileUtilsTest, TwoThreadsAskingTogetherGetDifferentTokens)
{
    constexpr int perThread = 2000;
    // Each thread fills a list of its own, so the lists need no lock.
    QStringList first;
    QStringList second;
    std::atomic<bool> go{false};
    // Both threads spin until go is set, so that their 2000 calls overlap instead of one thread
    // being done before the other starts.
    const auto ask = [&go](QStringList &tokens) {
        while (!go.load())
            QThread::yieldCurrentThread();
        for (int i = 0; i < perThread; ++i)
            tokens << FileUtils::getUniqueFileName();
    };
    {
        // The workers live in an inner block, so they are gone before the lists are read below.
        test::Worker a([&] { ask(first); });
        test::Worker b([&] { ask(second); });
        go = true;
    }
    // A set drops duplicates, so its size reaches 4000 only if no token came twice, neither within
    // one thread nor across the two.
    QSet<QString> all(first.begin(), first.end());
    all.unite(QSet<QString>(second.begin(), second.end()));
    EXPECT_EQ(all.size(), 2 * perThread);
}

} // namespace
} // namespace orvella
