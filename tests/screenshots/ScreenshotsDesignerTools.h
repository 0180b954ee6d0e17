#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The composite designer's "Edit Text" (a double click on a text layer), "Edit Canvas Size" (Edit >
// "Canvas Size") and the alignment verifier's "Select Layers to Align" ("Manually Fix" answered),
// each opened in the designer window that the main window's View > "Composite Designer" opens, on
// a new composite with a text layer and three nearly aligned layers, and left by its cancelling
// button. The composite is removed again. GUI thread.
class ScreenshotsDesignerTools
{
public:
    ScreenshotsDesignerTools(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
