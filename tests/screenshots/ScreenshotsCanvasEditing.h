#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// A composite being edited with the mouse, opened over the main window as the composite designer
// will hold it: a new composite of the main pass's project with three of its images placed, two
// layers selected by clicks and the pop-up menu opened by the right button over a filled area.
// The menu is closed by Escape, the window closed and the composite's folder removed again.
// GUI thread.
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
