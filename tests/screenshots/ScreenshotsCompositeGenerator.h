#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// "Generate Composite Pages", opened by the album builder's View > "Composite Generator" over an
// album of three sides that the shot writes into the open project, and the light table showing
// "Composite Images" once "Generate Pages" made them. The album is removed afterwards and the
// light table shows All Images again; the composites stay in the project, after its other images.
// GUI thread.
class ScreenshotsCompositeGenerator
{
public:
    ScreenshotsCompositeGenerator(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    void shootCompositeImages();

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
