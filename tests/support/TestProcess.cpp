#include "support/TestProcess.h"

#include <QFile>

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

} // namespace

// Tests run without a display; a child test may give the offscreen platform its screens
// ("offscreen:configfile=..."). Tests that do not make a home of their own still never touch the
// real one.
TestProcess::TestProcess()
{
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("ORVELLA_TEST_PROCESS") && m_home.isValid()) {
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("ORVELLA_TEST_PROCESS", "1");
    }
    previousHandler = qInstallMessageHandler(failOnCrossThreadWarnings);
}

int TestProcess::run(int &argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace orvella::test
