#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The composite designer's "Import Template Files", opened by Templates > "Import Background /
// PSD" of the designer window over a new composite, with a background picture located, left by
// "Cancel". The composite and the picture are removed again. GUI thread.
class ScreenshotsPhotoshopImport
{
public:
    ScreenshotsPhotoshopImport(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
