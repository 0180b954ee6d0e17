#include "ScriptedUser.h"

#include "framework/QtUserDialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// Tests run without a display: the offscreen platform is chosen before Qt starts. Tests that do
// not make a home of their own still never touch the real one, and never meet a real dialog.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A test process started by a test keeps the home its parent gave it.
    QTemporaryDir processHome;
    if (!qEnvironmentVariableIsSet("ORVELLA_TEST_PROCESS") && processHome.isValid()) {
        qputenv("HOME", QFile::encodeName(processHome.path()));
        qputenv("ORVELLA_TEST_PROCESS", "1");
    }
    previousHandler = qInstallMessageHandler(failOnCrossThreadWarnings);
    QApplication application(argc, argv);
    // As in the program, the hand-off follows the parents of messages; the scripted user then
    // takes the place of the Qt dialogs.
    orvella::QtUserDialogs::install();
    orvella::test::ScriptedUser::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
