#include "support/EventHandlingApplication.h"
#include "support/ScriptedUser.h"
#include "support/TestProcess.h"

#include "framework/QtUserDialogs.h"
#include "shell/ImageMainSession.h"

#include <QApplication>

// The tests of the framework and the views. As in the program, the hand-off follows the parents
// of messages; the scripted user then takes the place of the Qt dialogs.
int main(int argc, char *argv[])
{
    orvella::test::TestProcess process;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    orvella::test::EventHandlingApplication<QApplication> application(argc, argv);
    orvella::QtUserDialogs::install();
    // Views made without a main window still open and close projects through the shell.
    orvella::ImageMainSession::install();
    orvella::test::ScriptedUser::install();
    return process.run(argc, argv);
}
