#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The composite designer's image edit panel over a stand-in designer window, for an image area of
// a new composite that shows the project's first image through its first crop mask. The composite
// is removed again. GUI thread.
class ScreenshotsEditImage
{
public:
    ScreenshotsEditImage(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
