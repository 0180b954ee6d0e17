#include "support/TestProcess.h"

#include "base/BackgroundRuns.h"
#include "base/ThreadScheduling.h"
#include "base/net/NetworkThreadGuard.h"

#include "support/EventHandlingApplication.h"
#include "support/NullAudioLine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>

#include <gtest/gtest.h>

namespace orvella::test {

namespace {

QtMessageHandler previousHandler = nullptr;

// Qt only warns when a widget, timer or pixmap is touched from the wrong thread; in tests such a
// warning is a failure of the test that caused it.
void failOnCrossThreadWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const char *const crossThreadWarnings[] = {
        "Cannot create children for a parent that is in a different thread",
        "Timers cannot be started from another thread",
        "Timers cannot be stopped from another thread",
        "Cannot send events to objects owned by a different thread",
        "It is not safe to use pixmaps outside the GUI thread",
        "Widgets must be created in the GUI thread",
    };
    for (const char *warning : crossThreadWarnings) {
        if (message.contains(QLatin1String(warning)))
            ADD_FAILURE() << "Qt warned of a cross-thread use: " << message.toStdString();
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

// A connection opened or awaited while the GUI thread handles an event freezes every window until
// the reply; in tests it is a failure of the test that caused it. A test's own direct call of a
// synchronous entry is no event of the program's.
void failOnNetworkWaitsOfTheGuiThread(const char *where)
{
    if (eventHandlingDepth() > 0)
        ADD_FAILURE() << "a connection was opened or awaited on the GUI thread: " << where;
}

} // namespace

// Tests run without a display; a child test may give the offscreen platform its screens
// ("offscreen:configfile=..."). The desktop tests' windows go to an X server, one screen pixel a
// pixel, so the screen's pixels compare with the widgets' own. Tests that do not make a home of
// their own still never touch the real one.
TestProcess::TestProcess(Platform platform)
{
    if (platform == Platform::X11) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    } else if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen"))) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (!qEnvironmentVariableIsSet("ORVELLA_TEST_PROCESS") && m_home.emplace().isValid()) {
        qputenv("HOME", QFile::encodeName(m_home->path()));
        qputenv("ORVELLA_TEST_PROCESS", "1");
    }
    previousHandler = qInstallMessageHandler(failOnCrossThreadWarnings);
    NetworkThreadGuard::setObserver(failOnNetworkWaitsOfTheGuiThread);
    NullAudioLine::install();
    // Workers run at the normal level: on a machine busy with other work an idle-only worker
    // could wait for minutes. The tests of the scheduling itself lower the floor again.
    ThreadScheduling::setPriorityFloor(ThreadScheduling::FASTEST);
}

ChildTestRun TestProcess::runChild(const QString &filter,
                                   const QProcessEnvironment &environment,
                                   int timeoutMs,
                                   const std::function<void(const QByteArray &output)> &onOutput)
{
    ChildTestRun run;
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForStarted(10000))
        return run;
    const QDeadlineTimer deadline(timeoutMs);
    while (child.state() == QProcess::Running && !deadline.hasExpired()) {
        child.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000)));
        const QByteArray more = child.readAllStandardOutput();
        run.output += more;
        if (!more.isEmpty() && onOutput)
            onOutput(run.output);
    }
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(10000);
        run.output += child.readAllStandardOutput();
        return run;
    }
    run.output += child.readAllStandardOutput();
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return run;
}

bool TestProcess::startReadyChild(QProcess &child,
                                  const QString &filter,
                                  const QProcessEnvironment &environment,
                                  QByteArray &output)
{
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForStarted(10000))
        return false;
    const QDeadlineTimer ready(60000);
    while (!output.contains("ready") && !ready.hasExpired() && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        output += child.readAllStandardOutput();
    }
    return output.contains("ready");
}

int TestProcess::run(int &argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // A task whose thread still ends its run keeps the application until it has handed itself
    // over; the events it posts are then dropped with the application, releasing it.
    BackgroundRuns::waitUntilNoneLeft(2000);
    return status;
}

} // namespace orvella::test
