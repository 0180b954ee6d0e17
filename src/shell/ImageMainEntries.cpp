// The library's start-up entries for the launcher, which finds them by these names.

#include "album/AlbumFonts.h"
#include "base/Console.h"
#include "framework/QtUserDialogs.h"
#include "image/DecodeBudget.h"
#include "labupload/ui/QtOrderBuildWindows.h"
#include "labupload/ui/UploadProgressDialog.h"
#include "order/ui/OrderOverlaysPanel.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainState.h"
#include "storefront/ui/QtStorefrontUploadWindows.h"

#include <QtGlobal>

#include <exception>

namespace {

// Nothing thrown may reach the launcher, which knows no C++ exceptions of ours. False when the
// call threw.
template<typename Call> bool guardedEntry(const char *entry, Call call)
{
    try {
        call();
        return true;
    } catch (const std::exception &error) {
        orvella::Console::errorLog(QString::fromUtf8(entry) + QStringLiteral(": ")
                                   + QString::fromUtf8(error.what()));
    } catch (...) {
        orvella::Console::errorLog(QString::fromUtf8(entry) + QStringLiteral(": an unknown error"));
    }
    return false;
}

} // namespace

extern "C" {

// The first entry the launcher calls, so the Qt dialogs are in front of the person from the start.
Q_DECL_EXPORT void orvella_setup_error_logging()
{
    guardedEntry("orvella_setup_error_logging", [] {
        orvella::QtUserDialogs::install();
        orvella::OrderOverlaysPanel::install();
        orvella::UploadProgressDialog::install();
        orvella::QtOrderBuildWindows::install();
        orvella::QtStorefrontUploadWindows::install();
        orvella::ImageMain::setupErrorLogging();
        // After the log is set up, so that a launcher file that cannot be read is logged.
        orvella::DecodeBudget::useLauncherMemoryLimit();
    });
}

Q_DECL_EXPORT void orvella_setup_look_and_feel(int theme)
{
    guardedEntry("orvella_setup_look_and_feel", [theme] {
        // On the GUI thread before any album page is drawn.
        orvella::AlbumFonts::installSubstitutions();
        orvella::ImageMain::setupLookAndFeel(theme);
    });
}

// The window is owned by the process: it lives until the process ends. Answers -1 when the
// launcher is to run the event loop, else the status the process ends with: the start-up ended
// early (the lab could not be loaded, or the user exited before the loop ran), or the window could
// not be built (1).
Q_DECL_EXPORT int orvella_construct_main_window()
{
    if (!guardedEntry("orvella_construct_main_window", [] { new orvella::ImageMain; }))
        return 1;
    return orvella::ImageMainState::startUpExitStatus();
}

} // extern "C"
