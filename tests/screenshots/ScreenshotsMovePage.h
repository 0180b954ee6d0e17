#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// "Move Page To", opened by a side's pop-up item "Move To" in the album builder's strip over an
// album of four sides that the shot writes into the open project (and removes afterwards); the
// dialog is cancelled. GUI thread.
class ScreenshotsMovePage
{
public:
    ScreenshotsMovePage(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
