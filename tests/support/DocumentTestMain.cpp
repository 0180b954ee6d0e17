#include "support/EventHandlingApplication.h"
#include "support/ScriptedUser.h"
#include "support/TestProcess.h"

#include <QGuiApplication>

// The tests of base and the documents: no widget library is linked, so nothing they reach may
// need one. Every dialog meets the scripted user.
int main(int argc, char *argv[])
{
    orvella::test::TestProcess process;
    orvella::test::EventHandlingApplication<QGuiApplication> application(argc, argv);
    orvella::test::ScriptedUser::install();
    return process.run(argc, argv);
}
