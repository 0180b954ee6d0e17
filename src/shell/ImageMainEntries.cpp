// The library's start-up entries for the launcher, which finds them by these names.

#include "shell/ImageMain.h"
#include "framework/QtUserDialogs.h"

#include <QtGlobal>

#include <exception>
#include <iostream>

namespace {

// Nothing thrown may reach the launcher, which knows no C++ exceptions of ours.
template<typename Call> void guardedEntry(const char *entry, Call call)
{
    try {
        call();
    } catch (const std::exception &error) {
        std::cerr << entry << ": " << error.what() << std::endl;
    } catch (...) {
        std::cerr << entry << ": an unknown error" << std::endl;
    }
}

} // namespace

extern "C" {

// The first entry the launcher calls, so the Qt dialogs are in front of the person from the start.
Q_DECL_EXPORT void orvella_setup_error_logging()
{
    guardedEntry("orvella_setup_error_logging", [] {
        orvella::QtUserDialogs::install();
        orvella::ImageMain::setupErrorLogging();
    });
}

Q_DECL_EXPORT void orvella_setup_look_and_feel(int theme)
{
    guardedEntry("orvella_setup_look_and_feel", [theme] { orvella::ImageMain::setupLookAndFeel(theme); });
}

// The window is owned by the process: it lives until the process ends.
Q_DECL_EXPORT void orvella_construct_main_window()
{
    guardedEntry("orvella_construct_main_window", [] { new orvella::ImageMain; });
}

} // extern "C"
