#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// "Select Mat" over both of its tabs: an album of its own (a blank side, then a side of one
// opening) over a catalogue of single-page mats and two panoramas, one mat a favourite, is opened
// in the album builder's column; the blank side's pop-up opens the browser on every mat, which is
// shot on "All Mats" (a tile selected, the favourite framed in red), then on "My Favorites". The
// browser is cancelled, the album builder closed and the album removed again. GUI thread.
class ScreenshotsSelectMat
{
public:
    ScreenshotsSelectMat(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
