#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The composite designer's "Shadow Settings" and "Mask Settings", each ticked in the effects
// button's menu of the designer window that the main window's View > "Composite Designer" opens,
// on a new composite with a shadowed layer selected, the masks dialog over a small library of masks
// the driver writes; each is closed by its close box. The composite and the masks are removed
// again. GUI thread.
class ScreenshotsEffectDialogs
{
public:
    ScreenshotsEffectDialogs(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
