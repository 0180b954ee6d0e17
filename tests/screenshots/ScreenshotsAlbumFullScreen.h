#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The plain "Album Full Screen" window with a spread: an album of its own (side 1 of mat 8 holding
// the project's first image, sides 2 and 3 of mat 7 holding it again) is opened in the
// album builder's column, side 2 is Shift-clicked and the window that opens with sides 2 and 3 is
// shot; Escape closes it, then the album builder is closed and the album removed. GUI thread.
class ScreenshotsAlbumFullScreen
{
public:
    ScreenshotsAlbumFullScreen(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window;
};

} // namespace orvella::screenshots
