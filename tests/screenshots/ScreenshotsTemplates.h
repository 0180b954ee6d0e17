#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The composite designer's library views, opened over the main window in the test kit's stand-in
// designer window on the open project (the designer's own window and menu come later): "New
// Composite" from the designer's new-composite call, left by "Create Composite"; the template
// browser with a few library templates, one selected; the composites browser with three saved
// composites; "Manage Templates" from the browser's button, left by "Close". The templates and
// composites written for the shots are removed again. GUI thread.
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
