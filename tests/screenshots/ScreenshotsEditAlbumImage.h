#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The album designer's edit pane over the project's first image, placed in the first opening of a
// one-side album that the shot writes into the open project (and removes afterwards); the pane
// returns to the designer, which is closed. GUI thread.
class ScreenshotsEditAlbumImage
{
public:
    ScreenshotsEditAlbumImage(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
