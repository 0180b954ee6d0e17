/*
 * Checks how the remains of an interrupted save are cleaned up and how SaveFile itself treats its
 * target. The first test fills a folder with leftovers and lookalikes and expects
 * SaveFileLeftovers::removeIn to take the leftovers alone. The second takes SaveFile through
 * dropping, cancelling, committing and failing to open.
 */
#include "base/SaveFileLeftovers.h"

#include "base/FileUtils.h"
#include "base/SaveFile.h"

#include "support/FileFixtures.h"
#include "support/TempHomeTest.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class SaveFileLeftoversTest : public test::TempHomeTest
{
};

TEST_F(SaveFileLeftoversTest, OnlyTheProgramsOwnTemporariesOfTheNamedFilesGo)
{
    const QDir folder(pathInHome(QStringLiteral("records")));
    QDir().mkpath(folder.path());
    // What saves killed before their rename leave: both writers name the temporary after the file.
    SaveFile left(folder.filePath(QStringLiteral("1001.xml")));
    // This SaveFile is never committed and lives to the end of the test, so its temporary is still
    // on disk when removeIn runs.
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("half");
    const QString leftName = SaveFileLeftovers::temporaryFor(QStringLiteral("1002.xml"));
    for (const QString &name : {QStringLiteral("1001.xml"),
                                QStringLiteral("project.xml.orvella-tmp-Ab3dEf"),
                                leftName,
                                // The photographer's own files, whatever they look like.
                                QStringLiteral("notes.xml.backup"),
                                QStringLiteral("project.xml.Ab3dEf"),
                                QStringLiteral("1002.xml.bak"),
                                QStringLiteral("1003.xml.orvella-tmp-toolong"),
                                QStringLiteral("1004.xml.orvella-tmp-ab-def"),
                                QStringLiteral("notes.txt.orvella-tmp-AbCdEf"),
                                QStringLiteral("Wedding.Photos"),
                                QStringLiteral(".xml.orvella-tmp-AbCdEf"),
                                QStringLiteral("xml.orvella-tmp-AbCdEf")})
        writeFile(QStringLiteral("records/") + name, "kept unless a leftover");
    // Only direct children are swept, so this one is not among the four counted below.
    writeFile(QStringLiteral("records/deeper/1005.xml.orvella-tmp-AbCdEf"), "below the folder");
    const QStringList before = test::namesIn(folder.path());
    ASSERT_EQ(before.filter(QStringLiteral("1001.xml.orvella-tmp-")).size(), 1) << before.join(' ').toStdString();

    // The four are the temporaries of 1001.xml and 1002.xml, project.xml.orvella-tmp-Ab3dEf and
    // .xml.orvella-tmp-AbCdEf. The others miss some part of the pattern: toolong has seven
    // characters instead of six, ab-def holds a hyphen, and xml without its dot does not end in
    // .xml.
    EXPECT_EQ(SaveFileLeftovers::removeIn(folder.path(), {QStringLiteral(".xml")}), 4);

    QStringList kept = test::namesIn(folder.path());
    // Sorted by character code, which puts Wedding.Photos before deeper.
    kept.sort();
    EXPECT_EQ(kept,
              QStringList({"1001.xml",
                           "1002.xml.bak",
                           "1003.xml.orvella-tmp-toolong",
                           "1004.xml.orvella-tmp-ab-def",
                           "Wedding.Photos",
                           "deeper",
                           "notes.txt.orvella-tmp-AbCdEf",
                           "notes.xml.backup",
                           "project.xml.Ab3dEf",
                           "xml.orvella-tmp-AbCdEf"}));
    EXPECT_EQ(SaveFileLeftovers::removeIn(pathInHome(QStringLiteral("missing")), {QStringLiteral(".xml")}),
              0);
}

TEST_F(SaveFileLeftoversTest, ASaveFileReplacesTheFileWholeKeepingItsModeOrLeavesItAsItWas)
{
    const QString file = writeFile(QStringLiteral("saved/layout.xml"), "old");
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    {
        // Leaving the block destroys the SaveFile uncommitted, which must throw its text away.
        SaveFile dropped(file);
        ASSERT_TRUE(dropped.open(QIODevice::WriteOnly));
        dropped.write("dropped");
        EXPECT_EQ(dropped.fileName(), file);
    }
    SaveFile cancelled(file);
    ASSERT_TRUE(cancelled.open(QIODevice::WriteOnly));
    cancelled.write("cancelled");
    // After this, commit has to fail even though the text was written.
    cancelled.cancelWriting();
    EXPECT_FALSE(cancelled.commit());
    EXPECT_EQ(FileUtils::readFileBytes(file).value(), "old");

    SaveFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write("new");
    ASSERT_TRUE(saved.commit()) << saved.errorString().toStdString();
    EXPECT_EQ(FileUtils::readFileBytes(file).value(), "new");
    // The target was set to 0600 above, so no group or other bit may appear on the new file.
    EXPECT_EQ(QFileInfo(file).permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions())
        << "a replaced file keeps its own mode";
    // None of the three saves may leave a temporary, not even the cancelled one, whose object is
    // still in scope.
    EXPECT_EQ(test::namesIn(QFileInfo(file).path()), QStringList({"layout.xml"}));

    // A missing folder is reported on opening, before any text can be written and lost.
    SaveFile nowhere(pathInHome(QStringLiteral("missing/layout.xml")));
    EXPECT_FALSE(nowhere.open(QIODevice::WriteOnly));
}

} // namespace
} // namespace orvella
