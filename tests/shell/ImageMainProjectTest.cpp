/*
 * Calls the static openProject and closeProject on the test's own thread and checks what they do
 * to the lock file and to the info file that names the holder. The answer of openProject has three
 * forms: null when the project opened with its lock, empty when it opened without one, and a name
 * when another holder kept it closed.
 */
#include "shell/ImageMain.h"

#include "base/AppState.h"
#include "project/ImageProject.h"
#include "project/ProjectLock.h"

#include "support/LockHolder.h"
#include "support/LogCapture.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <memory>

namespace orvella {
namespace {

using test::LockHolder;

// The main window's opening and closing of a project take and give back the project's lock.
class ImageMainProjectTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_projectDir = pathInHome("Orvella/Projects/12172026153007");
        ASSERT_TRUE(QDir().mkpath(m_projectDir));
    }
    void TearDown() override
    {
        // Closed while the home folder that holds the project is still set up. With no project
        // open the call simply returns true.
        ImageMain::closeProject();
        TempHomeTest::TearDown();
    }

    const QString &projectDir() const { return m_projectDir; }
    QString lockFile() const { return ProjectLock::lockFilePath(m_projectDir); }
    QString infoFile() const { return ProjectLock::infoFilePath(m_projectDir); }

    void writeInfo(const QByteArray &holder) const
    {
        // SetUp makes the project's folder but not the locks folder. A failed ASSERT in this
        // helper leaves the helper, not the test that called it.
        ASSERT_TRUE(QDir().mkpath(pathInHome("Orvella/Projects/locks")));
        QFile file(infoFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(holder);
    }
    QByteArray info() const
    {
        QFile file(infoFile());
        // A missing file reads the same as an empty one, so tests that need the file itself check
        // that it exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString openProject() const { return ImageMain::openProject(std::make_shared<ImageProject>(m_projectDir)); }

private:
    QString m_projectDir;
};

const QByteArray thisComputer()
{
    return QSysInfo::machineHostName().toLocal8Bit() + '\n';
}

TEST_F(ImageMainProjectTest, AFreeProjectOpensWithItsLockAndNamesThisComputer)
{
    EXPECT_TRUE(openProject().isNull());
    ASSERT_NE(AppState::getProject(), nullptr);
    EXPECT_TRUE(QFile::exists(lockFile()));
    EXPECT_EQ(info(), thisComputer());

    LockHolder other(lockFile());
    // The other process is ended first, so that its exit code is final; nonzero means it did not
    // get the lock.
    other.end();
    EXPECT_NE(other.exitCode(), 0) << "another process could take the lock of an open project";
}

TEST_F(ImageMainProjectTest, AProjectHeldElsewhereIsNotOpenedAndTheHolderIsNamed)
{
    writeInfo("studio-pc\n");
    LockHolder other(lockFile());
    ASSERT_TRUE(other.holds());

    EXPECT_EQ(openProject(), "studio-pc");
    EXPECT_EQ(AppState::getProject(), nullptr);
    // A refused opening must not write its own name over the holder's.
    EXPECT_EQ(info(), "studio-pc\n");
}

TEST_F(ImageMainProjectTest, AHolderThatLeftNoNameDoesNotBlockTheOpening)
{
    writeInfo("");
    LockHolder other(lockFile());
    ASSERT_TRUE(other.holds());

    const QString answer = openProject();
    EXPECT_TRUE(answer.isEmpty());
    // isEmpty is true for a null string too, so this check is what tells an opening without the
    // lock from a normal one.
    EXPECT_FALSE(answer.isNull());
    EXPECT_NE(AppState::getProject(), nullptr);
}

TEST_F(ImageMainProjectTest, TheLockOfAProcessThatEndedIsTakenAgain)
{
    writeInfo("studio-pc\n");
    {
        // The block's end stops the holder but leaves its name in the info file. The name alone
        // must not block, and the opening replaces it.
        LockHolder ended(lockFile());
        ASSERT_TRUE(ended.holds());
    }

    EXPECT_TRUE(openProject().isNull());
    EXPECT_EQ(info(), thisComputer());
}

TEST_F(ImageMainProjectTest, WithoutAFileLockTheProjectOpensWithTheEmptyAnswer)
{
    // A file where the locks folder should be: the file system gives no lock.
    ASSERT_TRUE(QDir().mkpath(pathInHome("Orvella/Projects")));
    writeFile("Orvella/Projects/locks", "not a folder");

    test::LogCapture log;
    const QString answer = openProject();
    EXPECT_TRUE(answer.isEmpty());
    EXPECT_FALSE(answer.isNull());
    EXPECT_NE(AppState::getProject(), nullptr);
    EXPECT_NE(log.text().find("COULD NOT LOCK THE PROJECT"), std::string::npos);
    EXPECT_TRUE(ImageMain::closeProject());
}

TEST_F(ImageMainProjectTest, ClosingReleasesTheLockAndLeavesBothFiles)
{
    ASSERT_TRUE(openProject().isNull());
    EXPECT_TRUE(ImageMain::closeProject());
    EXPECT_EQ(AppState::getProject(), nullptr);
    EXPECT_TRUE(ImageMain::closeProject()) << "closing with no project open";

    // A new process can take the lock although the info file is still there, because the lock
    // decides and not the file.
    LockHolder next(lockFile());
    EXPECT_TRUE(next.holds());
    EXPECT_TRUE(QFile::exists(infoFile()));
}

} // namespace
} // namespace orvella
