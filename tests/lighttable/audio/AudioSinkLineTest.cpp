/*
 * Plays real sound files through the system's audio output, which needs a process of its own. The
 * parent fixture prepares a PulseAudio directory in the temporary home, starts a private server or
 * leaves it out, and runs the test program again with a mode and a file list in environment
 * variables. The child test reads both, plays the list to its end and judges the player by what it
 * logged. Its result comes back as the exit code the parent checks.
 */
#include "lighttable/audio/AudioSinkLine.h"

#include "lighttable/audio/Mp3Player.h"

#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"
#include "support/TestProcess.h"
#include "support/WavFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <iostream>

namespace orvella {
namespace {

// The child test runs only when the parent starts the test program again with this variable, so
// that Qt's sound output first connects to the server the parent chose.
const char *const SoundChildVariable = "ORVELLA_TEST_SOUND_CHILD";
// The paths are joined with '|' by runChild() and split at the same character by the child, so a
// path must not contain one.
const char *const SoundFilesVariable = "ORVELLA_TEST_SOUND_FILES";

// In an ordinary run of the whole test program the mode variable is unset and this test skips
// itself. Mode "play" expects a silent error log; any other mode expects a failure line for every
// file.
TEST(AudioSinkLineChild, PlaysTheFilesOnTheSystemsOutput)
{
    const QByteArray mode = qgetenv(SoundChildVariable);
    if (mode.isEmpty())
        GTEST_SKIP() << "runs as the child of AudioSinkLineTest";
    AudioLine::setFactory({});
    const QStringList files = QString::fromLocal8Bit(qgetenv(SoundFilesVariable)).split('|');
    Mp3Player player;
    for (const QString &file : files)
        player.addMp3File(file);
    // The capture must be in place before play(), since the player reports failures on its own
    // thread from then on.
    test::LogCapture errors(std::cerr);
    player.play();
    ASSERT_TRUE(player.wait(60000));
    const QStringList lines = QString::fromStdString(errors.text()).split('\n', Qt::SkipEmptyParts);
    if (mode == "play") {
        EXPECT_TRUE(lines.isEmpty()) << errors.text();
    } else {
        // As many lines as files means that the player went on after the first failure and
        // reported none of them twice.
        ASSERT_EQ(lines.size(), files.size()) << errors.text();
        for (const QString &line : lines)
            EXPECT_TRUE(line.contains("no output line")) << line.toStdString();
    }
}

class AudioSinkLineTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        test::TempHomeTest::SetUp();
        m_pulse = pathInHome("pulse");
        QDir().mkpath(m_pulse);
        // The child must never start a server of its own.
        writeFile("pulse/client.conf", "autospawn = no\n");
    }

    // The server ends before the base class's teardown, because its socket and state directory lie
    // in the temporary home.
    void TearDown() override
    {
        // Ended by its process id, as a server we started ourselves.
        if (m_server.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_server.processId()), SIGTERM);
            // SIGTERM lets the server shut down by itself; after ten seconds without an end it is
            // killed, so a hanging server cannot hold up the run.
            if (!m_server.waitForFinished(10000))
                m_server.kill();
        }
        test::TempHomeTest::TearDown();
    }

    // Shared by the server and the child, so that both use the same client settings and runtime
    // directory instead of the user's own.
    QProcessEnvironment pulseEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PULSE_RUNTIME_PATH", m_pulse + "/runtime");
        environment.insert("PULSE_STATE_PATH", m_pulse + "/state");
        environment.insert("PULSE_CLIENTCONFIG", m_pulse + "/client.conf");
        environment.insert("XDG_RUNTIME_DIR", m_pulse);
        return environment;
    }

    // A private sound server with one null sink, on a socket in the temporary home.
    bool startServer()
    {
        const QString pulseaudio = QStandardPaths::findExecutable("pulseaudio");
        if (pulseaudio.isEmpty())
            return false;
        QProcessEnvironment environment = pulseEnvironment();
        environment.insert("HOME", m_pulse);
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::ForwardedChannels);
        // "-n" keeps the default startup script from loading, so the two modules given here are
        // the ones asked for: the socket and a sink that discards sound. The idle time of -1 keeps
        // the server up while no client is connected.
        m_server.start(pulseaudio,
                       {"-n",
                        "--daemonize=no",
                        "--exit-idle-time=-1",
                        "--use-pid-file=no",
                        "--log-level=error",
                        "-L",
                        "module-native-protocol-unix socket=" + socketPath() + " auth-anonymous=1",
                        "-L",
                        "module-null-sink sink_name=music"});
        if (!m_server.waitForStarted(10000))
            return false;
        // A started process does not yet listen, so the socket file is polled every 20 ms. The
        // loop also ends when the server exits early, and the final check then answers false.
        const QDeadlineTimer deadline(20000);
        while (!QFileInfo::exists(socketPath()) && !deadline.hasExpired()
               && m_server.state() == QProcess::Running)
            QThread::msleep(20);
        return QFileInfo::exists(socketPath());
    }

    QString socketPath() const { return m_pulse + "/native"; }

    // The filter picks the child test by name; the mode and the files travel in the environment
    // because that test has no parameters.
    test::ChildTestRun runChild(const char *mode, const QString &server, const QStringList &files) const
    {
        QProcessEnvironment environment = pulseEnvironment();
        environment.insert("PULSE_SERVER", "unix:" + server);
        environment.insert(SoundChildVariable, mode);
        environment.insert(SoundFilesVariable, files.join('|'));
        return test::TestProcess::runChild("AudioSinkLineChild.*", environment, 90000);
    }

    QString writeTone(const QString &name) const
    {
        return writeFile(name, test::wavFileBytes({}, test::sineTone16(44100, 2, 22050, 440.0, 10000)));
    }

    QString m_pulse;
    QProcess m_server;
};

// The two files differ in container, rate and channels, so one player has to handle a change of
// format between them. The mp3 is encoded from the tone on the spot, which makes the lame tool a
// requirement of this test.
TEST_F(AudioSinkLineTest, AnMp3AndAShortWavPlayToTheirEndIntoAPrivateNullSink)
{
    const QString wav = writeTone("tone.wav");
    // Shorter than what the server holds before it starts to play.
    const QString blip = writeFile(
        "blip.wav",
        test::wavFileBytes({22050, 1, 16, 1, false, {}}, test::sineTone16(22050, 1, 500, 880.0, 8000)));
    const QString mp3 = pathInHome("tone.mp3");
    const test::OutsideToolRun lame = test::runOutsideTool("lame", {"--quiet", wav, mp3});
    ASSERT_EQ(lame.exitCode, 0) << lame.output.toStdString();
    ASSERT_TRUE(startServer());
    const test::ChildTestRun run = runChild("play", socketPath(), {mp3, blip});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}

// The server path names a socket that was not created, and client.conf forbids autospawn, so no
// connection can succeed. The child then expects two "no output line" messages, one for each tone.
TEST_F(AudioSinkLineTest, WithoutASoundServerEveryFileFails)
{
    const test::ChildTestRun run
        = runChild("no-server", m_pulse + "/no-server", {writeTone("first.wav"), writeTone("second.wav")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}

} // namespace
} // namespace orvella
