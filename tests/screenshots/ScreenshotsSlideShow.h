#pragma once

#include <QStringList>

namespace orvella::screenshots {

class ScreenshotRun;

// The slide show over the main pass's open project, started from the light table's " Slide Show "
// button: its first slide with the control window, then the control window's volume row. GUI thread.
class ScreenshotsSlideShow
{
public:
    explicit ScreenshotsSlideShow(ScreenshotRun &run);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
};

} // namespace orvella::screenshots
