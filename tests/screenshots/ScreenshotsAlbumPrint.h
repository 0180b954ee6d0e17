#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// "Print Album", opened by the album builder's File > "Print Album" over an album of four sides
// that the shot writes into the open project (and removes afterwards), and its "Print Preview" of
// the album structure; both are closed. GUI thread.
class ScreenshotsAlbumPrint
{
public:
    ScreenshotsAlbumPrint(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
