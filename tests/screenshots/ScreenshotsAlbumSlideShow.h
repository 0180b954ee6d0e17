#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The album slide show with its control window: an album of its own (the cover, then four sides
// of mat 7 each holding one of the project's images) is opened, View > "Album Slideshow" chosen in the
// album builder, the show paused and stepped to its second spread and shot with the controls
// above it; then Escape ends it, the album builder is closed and the album removed again.
// GUI thread.
class ScreenshotsAlbumSlideShow
{
public:
    ScreenshotsAlbumSlideShow(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
