// Runs the built restart program, which lies beside the test executable, from an installation
// folder of the test's own with a stand-in launcher that writes down each start.

#include "support/EventWait.h"
#include "support/FileFixtures.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class KestlowTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // A copy, because the program is to work in a folder whose files the test can list and
        // lose. QFile::copy keeps the execute right.
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/Kestlow", kestlow()))
            << "build the Kestlow target first";
        // Writes "after" when its starter's end was marked before it ran, else "before".
        writeExecutable(launcher(),
                        "#!/bin/sh\n"
                        "cd \"$(dirname \"$0\")\"\n"
                        "if [ -e ended ]; then echo after; else echo before; fi >> started.txt\n");
    }

    QString kestlow() const { return folder.filePath("Kestlow"); }
    QString launcher() const { return folder.filePath("Photaria v5"); }
    QString started() const { return folder.filePath("started.txt"); }

    static void writeExecutable(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // Without the execute right the script could not be started as a program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void touch(const QString &name) const
    {
        // Opening a file does not create its folder, which "sub/deep.tmp" needs.
        QDir().mkpath(QFileInfo(folder.filePath(name)).absolutePath());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // A starter process that starts the restart program, marks its own end and exits.
    void startFromAnEndingProcess(const QString &mode)
    {
        QProcess starter;
        // After -c and its text, sh takes the next arguments as $0, $1 and so on: the restart
        // program, the mode, the launcher and the mark. $$ is the shell's own process id, passed
        // on in the environment. The & lets the shell make the mark and end while the restart
        // program is still running. The quotes keep the launcher's name, which has a space, in one
        // piece.
        starter.start("/bin/sh",
                      {"-c",
                       "ORVELLA_RESTART_AFTER_PID=$$ \"$0\" \"$1\" \"$2\" & touch \"$3\"",
                       kestlow(),
                       mode,
                       launcher(),
                       folder.filePath("ended")});
        ASSERT_TRUE(starter.waitForFinished(30000));
        // The stand-in creates the file before its one line reaches it.
        ASSERT_TRUE(test::waitUntil([this] { return QFileInfo(started()).size() > 0; }));
    }

    QTemporaryDir folder;
};

TEST_F(KestlowTest, ItStartsTheLauncherOnceAfterItsStarterEndedAndClearsTheLeftovers)
{
    for (const char *name : {"liborvella.so.tmp", "Kestlow.tmp2", "notes.txt", "sub/deep.tmp"})
        touch(name);
    ASSERT_TRUE(QFile::link(folder.filePath("notes.txt"), folder.filePath("link.tmp")));

    startFromAnEndingProcess("cleanup_and_restart");

    // The script appends a line at each start, so a single "after" proves both one start only and
    // the right order.
    EXPECT_EQ(test::contentsOf(started()), "after\n");
    // The two plain leftovers, "liborvella.so.tmp" and "Kestlow.tmp2", are gone. The symbolic link
    // stays in spite of its ending, and so does the file in the subfolder.
    EXPECT_EQ(test::namesIn(folder.path()),
              QStringList({"Kestlow", "Photaria v5", "ended", "link.tmp", "notes.txt", "started.txt", "sub"}));
    EXPECT_TRUE(QFile::exists(folder.filePath("sub/deep.tmp")));
}

TEST_F(KestlowTest, RestartOnlyDeletesNothing)
{
    // One of the files that the cleanup mode removes, so that the mode alone makes the difference.
    touch("liborvella.so.tmp");
    startFromAnEndingProcess("restart_only");
    EXPECT_EQ(test::contentsOf(started()), "after\n");
    EXPECT_TRUE(QFile::exists(folder.filePath("liborvella.so.tmp")));
}

TEST_F(KestlowTest, AnExecutableOutsideItsFolderIsNotStarted)
{
    QTemporaryDir elsewhere;
    writeExecutable(elsewhere.filePath("Photaria v5"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/started.txt\"\n");
    // The second path begins with the folder's own path but leads out of it: "sub/.." comes back
    // to the folder and the next ".." goes to its parent. Comparing only the beginning of the text
    // would accept it.
    for (const QString &path : {elsewhere.filePath("Photaria v5"), folder.filePath("sub/../../Photaria v5")}) {
        SCOPED_TRACE(path.toStdString());
        QProcess restart;
        restart.start(kestlow(), {"cleanup_and_restart", path});
        ASSERT_TRUE(restart.waitForFinished(30000));
        EXPECT_EQ(restart.exitCode(), 1);
    }
    EXPECT_FALSE(QFile::exists(elsewhere.filePath("started.txt")));
    EXPECT_FALSE(QFile::exists(started()));
}

} // namespace
} // namespace orvella
