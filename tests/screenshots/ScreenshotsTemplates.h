#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The composite designer's library views in the designer window that the main window's View >
// "Composite Designer" opens on the open project: "New Composite" from File > "New Composite",
// left by "Create Composite"; the templates tab with the installation's starter library, one
// selected; the saved composites tab with three saved composites; "Manage Templates" from the
// Templates menu, left by "Close". The composites and the new composite written for the shots are
// removed again. GUI thread.
class ScreenshotsTemplates
{
public:
    ScreenshotsTemplates(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
