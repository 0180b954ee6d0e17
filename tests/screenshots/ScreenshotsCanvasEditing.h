#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// A composite being edited with the mouse in the designer window that the main window's View >
// "Composite Designer" opens: a new composite with three of the project's images placed, two
// layers selected by clicks and the pop-up menu opened by the right button over a filled area.
// The menu is closed by Escape, the composite discarded and its folder removed again. GUI thread.
class ScreenshotsCanvasEditing
{
public:
    ScreenshotsCanvasEditing(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
