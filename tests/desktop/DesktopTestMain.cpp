#include "support/ScriptedUser.h"
#include "support/TestProcess.h"
#include "support/desktop/VirtualDesktop.h"

#include "framework/QtUserDialogs.h"
#include "shell/ImageMainSession.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

namespace {

bool desktopTestsOnlyListed(int argc, char *argv[])
{
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

} // namespace

// The desktop tests: the program's windows on an X server of the process's own, under a window
// manager, driven by input through the X server. Listing the tests needs no display.
int main(int argc, char *argv[])
{
    if (desktopTestsOnlyListed(argc, argv)) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    orvella::test::TestProcess process(orvella::test::TestProcess::Platform::X11);
    const orvella::test::VirtualDesktop desktop(QSize(2200, 1300));
    if (!desktop.errorString().isEmpty()) {
        std::fprintf(stderr, "No desktop for the tests: %s\n", qPrintable(desktop.errorString()));
        return 1;
    }
    QApplication application(argc, argv);
    orvella::QtUserDialogs::install();
    orvella::ImageMainSession::install();
    orvella::test::ScriptedUser::install();
    return process.run(argc, argv);
}
