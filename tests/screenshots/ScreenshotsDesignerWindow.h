#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The composite designer's own window, opened by the main window's View > "Composite Designer"
// on the open project: a new composite of three of the project's images with the rulers and four
// guides shown; the window with its Edit menu open; the "New or Swap?" question of a library
// template chosen for it and the "Save Composite?" question that File > "Close" asks, both
// cancelled. The composite is discarded and its folder removed again. GUI thread.
class ScreenshotsDesignerWindow
{
public:
    ScreenshotsDesignerWindow(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
