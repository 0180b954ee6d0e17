#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// A panorama spread in the album builder's column: an album of its own (a blank first side, then
// the two halves of the two-page mat 9 holding the project's first image across the fold) is
// opened and the main window shot; then the album builder is closed and the album removed again.
// GUI thread.
class ScreenshotsAlbumPanorama
{
public:
    ScreenshotsAlbumPanorama(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
