// Runs the built launcher, which lies beside the test executable, as a user would start it.

#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace orvella {
namespace {

// The line that opens and closes the log header, at index 0 and index 10 of the log's lines.
const QString kLauncherStars(46, QLatin1Char('*'));
// The sign that start-up is complete. It is looked for in the log or, when no log can be made, in
// the standard output.
const QString kShownLine = QStringLiteral("Ov Photaria 5.7: the main window is shown");

// Follows a launcher running as a child process through its log file in the temporary home and
// through its standard streams, gathered in m_output and m_errors. A test calls start(), waits for
// a sign and then calls stop(), or waits for the program to end by itself. There is one QProcess,
// so a program must have ended before the next is started.
class LauncherTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(QFileInfo(launcher()).isExecutable())
            << "build the launcher target first: " << launcher().toStdString();
    }

    void TearDown() override
    {
        // A failed ASSERT leaves a test before its stop(), so the program may still be running
        // here. It is ended before the temporary home is taken down.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
        TempHomeTest::TearDown();
    }

    static QString launcher()
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Photaria v5"));
    }

    QString logs() const { return pathInHome(QStringLiteral("Orvella/Labs/logs")); }

    // Started with the temporary home, the offscreen platform, no display to reach and a working
    // folder of its own.
    void start(const QString &program, const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), homePath());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Values inherited from the test's own environment would otherwise reach the launcher and
        // make the result depend on the machine.
        environment.remove(QStringLiteral("ORVELLA_INSTALL_DIR"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_process.setProcessEnvironment(environment);
        ASSERT_TRUE(m_workingFolder.isValid());
        m_process.setWorkingDirectory(m_workingFolder.path());
        m_process.start(program, arguments);
        // A failure here leaves only this method. The test then goes on to its own wait, where
        // waitUntil() gives up at once because no process is running.
        ASSERT_TRUE(m_process.waitForStarted()) << m_process.errorString().toStdString();
    }

    // Waits until the condition holds, the program has ended, or a minute has passed; reads
    // the program's own output meanwhile.
    bool waitUntil(const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(60 * 1000);
        while (!condition()) {
            // The condition is asked once more on the way out, since the program may have written
            // its last lines between the loop's check and its end.
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                return condition();
            // Waits at most 100 ms, so that a condition on the log file is checked again even when
            // the streams are silent. With no event loop running here, this call is also what lets
            // QProcess notice the output and the end of the program.
            m_process.waitForReadyRead(100);
            collectOutput();
        }
        return true;
    }

    void stop()
    {
        m_process.terminate();
        // A program that does not react to the request within 30 s is killed, so that the next
        // start() finds the process free.
        if (!m_process.waitForFinished(30 * 1000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
        // Only now is the output complete, as the program may print while it ends.
        collectOutput();
    }

    void collectOutput()
    {
        // Reading empties the process's buffers, so the pieces are added up here; conditions must
        // look at these strings and not at m_process.
        m_output += QString::fromLocal8Bit(m_process.readAllStandardOutput());
        m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
    }

    QStringList logFiles() const { return QDir(logs()).entryList(QDir::Files, QDir::Name); }

    QString logText() const
    {
        const QStringList files = logFiles();
        // Gives null for no log and also for several, since it would not be clear which one is
        // meant. A wait on the text simply goes on in that case.
        if (files.size() != 1)
            return QString();
        QFile file(QDir(logs()).filePath(files.first()));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    QProcess m_process;
    QTemporaryDir m_workingFolder;
    QString m_output;
    QString m_errors;
};

TEST_F(LauncherTest, AStartWritesTheLogHeaderAndThenEverythingThatIsPrinted)
{
    // Arguments are ignored, Qt's own too: a platform without a display would end the start.
    start(launcher(),
          {QStringLiteral("--help"),
           QStringLiteral("-x"),
           QStringLiteral("picture.jpg"),
           QStringLiteral("-platform"),
           QStringLiteral("xcb")});
    ASSERT_TRUE(waitUntil([this] { return logText().contains(kShownLine); }))
        << "log: " << logText().toStdString() << "\nerrors: " << m_errors.toStdString();
    // Read once the program has ended: what it prints after the shown line (Qt's warning among
    // it) may reach the log a moment later.
    stop();
    const QString text = logText();

    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{13,}\\.log$")).match(files.first()).hasMatch())
        << files.first().toStdString();

    const QStringList lines = text.split(QLatin1Char('\n'));
    // The header takes indexes 0 to 11 and the program's own lines begin at 12, so 13 lines are
    // the least that the checks below can work with.
    ASSERT_GE(lines.size(), 13);
    // One pattern for each header line, in order. The stars are escaped because * means repetition
    // in a pattern, and [1-9]\d* accepts a memory size only if it is above zero.
    const std::vector<QString> patterns = {
        QRegularExpression::escape(kLauncherStars),
        QStringLiteral("Orvella Software: Ov Photaria"),
        QStringLiteral("Version: 5\\.7"),
        QStringLiteral("Runtime Version: \\S.*"),
        QStringLiteral("Operating System: \\S.* v\\S.*"),
        QStringLiteral("Free Memory: [1-9]\\d*"),
        QStringLiteral("Max Memory: [1-9]\\d*"),
        QStringLiteral("Total Memory: [1-9]\\d*"),
        QStringLiteral("Processor: \\S.*"),
        QStringLiteral("[A-Z][a-z]{2} [A-Z][a-z]{2} \\d\\d \\d\\d:\\d\\d:\\d\\d \\S+ \\d{4}"),
        QRegularExpression::escape(kLauncherStars),
        QString(""),
    };
    for (size_t i = 0; i < patterns.size(); ++i) {
        SCOPED_TRACE(lines[qsizetype(i)].toStdString());
        // Anchored, so that the pattern has to cover the whole line and text before or after it
        // fails.
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(patterns[i]))
                        .match(lines[qsizetype(i)])
                        .hasMatch())
            << "line " << i;
    }
    EXPECT_TRUE(lines.mid(12).contains(kShownLine)) << "printed after the header";
    // Here contains() finds the text anywhere in the output, while on the list above it asks for a
    // line that is exactly equal.
    EXPECT_FALSE(m_output.contains(kShownLine)) << "standard output went to the log";
    // Qt's own warning, printed to standard error when the offscreen platform shows a window.
    const QString qtWarning = QStringLiteral("This plugin does not support propagateSizeHints()");
    EXPECT_TRUE(lines.mid(12).contains(qtWarning)) << "standard error went to the log";
    EXPECT_FALSE(m_errors.contains(qtWarning));
}

TEST_F(LauncherTest, AStartWhoseLogCannotBeMadeKeepsItsOutputOnTheOriginalStreams)
{
    // A plain file in the place of a parent folder keeps the logs folder from being made for any
    // user. Taking away write rights would not stop a test run as root.
    writeFile(QStringLiteral("Orvella/Labs"), "a file where the Labs folder belongs");

    start(launcher());
    ASSERT_TRUE(waitUntil([this] { return m_output.contains(kShownLine); }))
        << "output: " << m_output.toStdString() << "\nerrors: " << m_errors.toStdString();
    stop();

    EXPECT_TRUE(m_errors.contains(QLatin1String("Could not create the log file"))) << m_errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(logs()));
}

// An installation folder of the launcher and the library, with the lab archive the case gives.
struct LauncherLabCase
{
    const char *name;
    // Writes lab.zip into the folder, or nothing.
    std::function<void(const QString &installFolder)> prepare;
    // Each is in the log once the window is up.
    QStringList logged;
    // None of these is.
    QStringList notLogged;
};

void launcherWriteZip(const QString &zipPath, const char *entry, const QByteArray &bytes)
{
    int error = 0;
    // Creates the archive or empties an existing one; the file itself is written by zip_close().
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    // The final 0 leaves the bytes with the caller. libzip reads them only in zip_close(), so they
    // must stay alive until then, which the reference parameter ensures here.
    zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    ASSERT_NE(source, nullptr);
    // On success the archive takes over the source, so it is not freed separately.
    ASSERT_GE(zip_file_add(archive, entry, source, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

TEST_F(LauncherTest, StartsWithTheLabOfItsInstallationOrWithoutOneAndSaysWhy)
{
    const QString builtFolder = QFileInfo(launcher()).absolutePath();
    const QString labError = QStringLiteral("There was an error opening the lab information");
    const std::vector<LauncherLabCase> cases = {
        {"the demo lab",
         [&builtFolder](const QString &folder) {
             ASSERT_TRUE(
                 QFile::copy(builtFolder + QStringLiteral("/lab.zip"), folder + QStringLiteral("/lab.zip")));
         },
         {kShownLine},
         {labError}},
        {"no lab.zip",
         [](const QString &) {},
         {QStringLiteral("Couldn't load lab file from lab.zip"), kShownLine},
         {}},
        {"a lab.zip that is no zip",
         [](const QString &folder) {
             QFile file(folder + QStringLiteral("/lab.zip"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("plain text");
         },
         {QStringLiteral("lab.zip (Not a zip archive)"), kShownLine},
         {}},
        {"a lab.zip without lab.xml",
         [](const QString &folder) {
             launcherWriteZip(folder + QStringLiteral("/lab.zip"), "readme.txt", "no catalogue here");
         },
         {QStringLiteral("lab.xml: No such entry in"), kShownLine},
         {}},
    };
    for (const LauncherLabCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir install;
        ASSERT_TRUE(install.isValid());
        const QString copy = QDir(install.path()).filePath(QStringLiteral("Photaria v5"));
        // The launcher is copied so that its own path lies in this folder, and the library is
        // linked beside it. The only thing that differs between the cases is the lab.zip written
        // by prepare().
        ASSERT_TRUE(QFile::copy(launcher(), copy));
        ASSERT_TRUE(QFile::link(builtFolder + QStringLiteral("/liborvella.so"),
                                QDir(install.path()).filePath(QStringLiteral("liborvella.so"))));
        c.prepare(install.path());
        // logText() answers only for a single log file, so the log of the case before has to go;
        // its shown line could also end the wait too early. In the first case there is no folder
        // yet, which counts as success.
        ASSERT_TRUE(QDir(logs()).removeRecursively());
        m_output.clear();
        m_errors.clear();

        start(copy);
        ASSERT_TRUE(waitUntil([this, &c] {
            // Read once for each check, so that all the lines are sought in the same state of a
            // file that is still growing.
            const QString text = logText();
            return std::all_of(c.logged.begin(), c.logged.end(), [&text](const QString &line) {
                return text.contains(line);
            });
        })) << "log: " << logText().toStdString() << "\nerrors: " << m_errors.toStdString();
        // Looked for only after the shown line has arrived, because before that a missing line
        // would prove nothing.
        for (const QString &line : c.notLogged)
            EXPECT_FALSE(logText().contains(line)) << line.toStdString();
        EXPECT_EQ(m_process.state(), QProcess::Running) << "the program waits on in its welcome dialog";
        stop();
    }
}

// A file that is a shared library but holds none of the start-up entries.
QString libraryWithoutEntries()
{
    // dladdr() tells which file a function was loaded from. With libzip linked as a shared library
    // this gives a real library on any machine, without a fixed path.
    Dl_info info{};
    // dladdr() returns 0 on failure, not on success. The empty answer is caught by the test's
    // ASSERT_FALSE before any case runs.
    if (dladdr(reinterpret_cast<void *>(&zip_libzip_version), &info) == 0 || !info.dli_fname)
        return QString();
    return QFile::decodeName(info.dli_fname);
}

struct BrokenInstallCase
{
    const char *name;
    // Copied into the installation folder as liborvella.so; null for none.
    QString library;
    // Part of the message expected on standard error, which is where the reason must appear, as no
    // log exists at this point.
    QString problem;
};

TEST_F(LauncherTest, WithoutAUsableLibraryTheLauncherStopsWithTheReasonAndNoWindow)
{
    const QString stranger = libraryWithoutEntries();
    ASSERT_FALSE(stranger.isEmpty());
    const std::vector<BrokenInstallCase> cases = {
        {"library removed", QString(), QStringLiteral("could not be loaded")},
        {"library without the entries",
         stranger,
         QStringLiteral("has no start-up entry orvella_setup_error_logging")},
    };
    for (const BrokenInstallCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir install;
        ASSERT_TRUE(install.isValid());
        const QString copy = QDir(install.path()).filePath(QStringLiteral("Photaria v5"));
        ASSERT_TRUE(QFile::copy(launcher(), copy));
        // Null leaves the folder without a library, which is the "library removed" case.
        if (!c.library.isNull()) {
            ASSERT_TRUE(
                QFile::copy(c.library, QDir(install.path()).filePath(QStringLiteral("liborvella.so"))));
        }
        m_output.clear();
        m_errors.clear();

        start(copy);
        // The program has to end by itself here, so stop() is not used. If it still runs after a
        // minute the test fails, and TearDown() kills it.
        ASSERT_TRUE(m_process.waitForFinished(60 * 1000));
        collectOutput();

        // Rules out a crash, after which the exit code below would have no meaning.
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(m_process.exitCode(), 0);
        EXPECT_TRUE(m_errors.contains(c.problem)) << m_errors.toStdString();
        EXPECT_TRUE(m_errors.contains(QLatin1String("liborvella.so"))) << m_errors.toStdString();
        EXPECT_FALSE(m_output.contains(kShownLine));
        EXPECT_FALSE(QFileInfo::exists(logs())) << "nothing ran before the library was found whole";
    }
}

} // namespace
} // namespace orvella
