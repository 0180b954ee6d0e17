/*
 * Exercises a folder that is built under a hidden name beside its target and then takes the
 * target's name in one step. A staged object is begun, filled through path(), and either published
 * or left to go out of scope, which removes what was built. The staged objects live in inner
 * blocks or loop bodies, so their destructors have run before the library folder is listed again.
 * The last test covers the sweep of hidden folders whose name carries the number of a process that
 * has ended.
 */
#include "base/StagedFolder.h"

#include "base/FileUtils.h"

#include "support/FileFixtures.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace orvella {
namespace {

class StagedFolderTest : public test::TempHomeTest
{
protected:
    // Hidden names are listed too: a staging folder starts with a dot, and without the flag a
    // leftover would go unnoticed.
    QStringList entries() const
    {
        return QDir(pathInHome(QStringLiteral("library"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(StagedFolderTest, AFolderAppearsUnderItsNameOnlyWhenPublishedAndOtherwiseGoes)
{
    const QString target = pathInHome(QStringLiteral("library/100"));
    {
        IoResult<StagedFolder> staged = StagedFolder::begin(target);
        ASSERT_TRUE(staged.ok()) << staged.errorMessage().toStdString();
        ASSERT_TRUE(QDir().mkpath(staged.value().path() + QStringLiteral("/Images")));
        // writeFile takes a path relative to the home folder, so the staged path is converted
        // first.
        writeFile(QDir(homePath()).relativeFilePath(staged.value().path() + QStringLiteral("/Images/a")), "a");
        EXPECT_FALSE(QFileInfo::exists(target)) << "seen before it is whole";
        // value(0) gives an empty string for an empty list, so a missing staging folder fails the
        // check instead of reading past the end.
        EXPECT_TRUE(entries().value(0).startsWith(QStringLiteral(".staging-"))) << entries().join(", ").toStdString();
        ASSERT_TRUE(staged.value().publish().ok());
    }
    // The destructor has run after publish by now; it must leave the published folder alone and no
    // hidden one beside it.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("100")});
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Images/a")).isFile());

    // Without Existing::Replaced a name already on disk is refused at begin, before anything is
    // built.
    EXPECT_FALSE(StagedFolder::begin(target).ok()) << "a taken name";
    {
        // Never published, so leaving the block has to remove the folder together with the file in
        // it.
        IoResult<StagedFolder> abandoned = StagedFolder::begin(pathInHome(QStringLiteral("library/200")));
        ASSERT_TRUE(abandoned.ok());
        writeFile(QDir(homePath()).relativeFilePath(abandoned.value().path() + QStringLiteral("/template.xml")), "x");
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("100")}) << "an unpublished folder is removed";
}

TEST_F(StagedFolderTest, AFolderBegunToReplaceTakesTheNameWholeAndTheOldOneGoes)
{
    const QString target = pathInHome(QStringLiteral("library/100"));
    writeFile(QStringLiteral("library/100/old"), "old");
    const struct
    {
        const char *what;
        QString built;     // inside the hidden folder, relative
        QString published; // given to publish
    } cases[] = {
        {"the hidden folder itself", QStringLiteral("new"), QString()},
        {"a folder inside it, the rest going", QStringLiteral("100/new"), QStringLiteral("100")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            IoResult<StagedFolder> staged = StagedFolder::begin(target, StagedFolder::Existing::Replaced);
            ASSERT_TRUE(staged.ok()) << staged.errorMessage().toStdString();
            writeFile(QDir(homePath()).relativeFilePath(staged.value().path() + QLatin1Char('/') + c.built),
                      "new");
            writeFile(QDir(homePath()).relativeFilePath(staged.value().path() + QStringLiteral("/rest")),
                      "rest");
            EXPECT_EQ(test::namesIn(target), QStringList{QStringLiteral("old")})
                << "replaced before it is whole";
            // An empty name publishes the whole hidden folder, so "new" and "rest" both arrive.
            // With "100" the inner folder that holds 100/new takes the target's name, and "rest"
            // goes with the remains.
            ASSERT_TRUE(staged.value().publish(c.published).ok());
        }
        EXPECT_EQ(entries(), QStringList{QStringLiteral("100")});
        EXPECT_EQ(test::namesIn(target),
                  c.published.isEmpty() ? QStringList({"new", "rest"}) : QStringList({"new"}));
        // Puts the target back as the next round and the checks after the loop expect it: "old"
        // present, "new" and "rest" gone.
        writeFile(QStringLiteral("library/100/old"), "old");
        FileUtils::deleteFile(target + QStringLiteral("/new"));
        FileUtils::deleteFile(target + QStringLiteral("/rest"));
    }

    // A missing inner folder, or a name that climbs out, publishes nothing and leaves the old one.
    for (const QString &missing : {QStringLiteral("none"), QStringLiteral("..")}) {
        // The hidden folder lies directly in the library folder, so ".." would name the library
        // itself.
        IoResult<StagedFolder> staged = StagedFolder::begin(target, StagedFolder::Existing::Replaced);
        ASSERT_TRUE(staged.ok());
        EXPECT_FALSE(staged.value().publish(missing).ok()) << missing.toStdString();
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("100")});
    EXPECT_EQ(test::namesIn(target), QStringList{QStringLiteral("old")});

    // Only a folder is replaced.
    writeFile(QStringLiteral("library/file"), "a file");
    EXPECT_FALSE(
        StagedFolder::begin(pathInHome(QStringLiteral("library/file")), StagedFolder::Existing::Replaced)
            .ok());
}

TEST_F(StagedFolderTest, LeftoversOfProcessesNoLongerRunningAreRemovedAndLiveOnesStay)
{
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted(10000));
    // Read while the process is still known to QProcess, which reports 0 once it has finished.
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(10000));
    const QString library = pathInHome(QStringLiteral("library"));
    // The first three names carry a finished process, this process and its parent. The parent
    // shows that the test for removal is "no longer running", not "not mine". The last two lack
    // the staging prefix and must be left alone.
    const struct
    {
        QString name;
        bool stays;
    } cases[] = {
        {QStringLiteral(".staging-%1-100").arg(gone), false},
        {QStringLiteral(".staging-%1-200").arg(QCoreApplication::applicationPid()), true},
        {QStringLiteral(".staging-%1-300").arg(::getppid()), true},
        {QStringLiteral(".hidden"), true},
        {QStringLiteral("400"), true},
    };
    for (const auto &c : cases)
        writeFile(QStringLiteral("library/") + c.name + QStringLiteral("/template.xml"), "half");
    // One of the five folders belongs to an ended process, hence 1. Every folder holds a file, so
    // removal has to take the contents too.
    EXPECT_EQ(StagedFolder::removeLeftovers(library), 1);
    for (const auto &c : cases)
        EXPECT_EQ(QFileInfo::exists(QDir(library).filePath(c.name)), c.stays) << c.name.toStdString();
    // A folder that does not exist counts as having no leftovers.
    EXPECT_EQ(StagedFolder::removeLeftovers(pathInHome(QStringLiteral("missing"))), 0);
}

} // namespace
} // namespace orvella
