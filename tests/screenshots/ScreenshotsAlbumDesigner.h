#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// "Album Designer", opened by the album builder's View > "Full Screen Designer" with an album of
// four sides that the shot writes into the open project (and removes afterwards), its first spread
// in the page panel; the designer is closed by its close box. GUI thread.
class ScreenshotsAlbumDesigner
{
public:
    ScreenshotsAlbumDesigner(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
