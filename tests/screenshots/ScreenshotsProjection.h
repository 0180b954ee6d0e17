#pragma once

#include <QStringList>

namespace orvella::screenshots {

class ScreenshotRun;

// The projection sales screen over the main pass's open project, opened from the light table's
// " Projection " button on its first image: the first-start warning, the settings dialog it opens,
// then the screen with its option panel; Escape closes it. GUI thread.
class ScreenshotsProjection
{
public:
    explicit ScreenshotsProjection(ScreenshotRun &run);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
};

} // namespace orvella::screenshots
