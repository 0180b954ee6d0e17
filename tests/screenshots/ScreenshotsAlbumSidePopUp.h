#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// A page side's pop-up menu over a filled opening, in the album builder's column: an album of
// its own (one side of mat 8 holding the project's first image, then a blank side) is opened,
// its first side right-pressed and the main window shot with the menu; then the menu is closed,
// the album builder closed and the album removed again. GUI thread.
class ScreenshotsAlbumSidePopUp
{
public:
    ScreenshotsAlbumSidePopUp(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window;
};

} // namespace orvella::screenshots
