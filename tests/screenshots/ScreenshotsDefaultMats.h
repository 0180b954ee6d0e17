#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// "Choose Default Mats" of the album builder's Settings menu over an album of its own, whose
// size offers a row of single mats, a rotated one and a panorama: a tile is clicked so the preview
// shows, the dialog is shot and cancelled; then the album builder is closed and the album removed
// again. GUI thread.
class ScreenshotsDefaultMats
{
public:
    ScreenshotsDefaultMats(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
