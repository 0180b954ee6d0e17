#pragma once

#include <QStringList>

namespace orvella {
class FullScreenProjection;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The projection sales screen over the main pass's open project, opened from the light table's
// " Projection " button on its first image: the first-start warning, the settings dialog it opens,
// then the screen with its option panel, its images browser, a frame of the data home's frames
// folder loaded from the frames browser, and the edit pane a double click on the photo opens;
// Escape closes it. GUI thread.
class ScreenshotsProjection
{
public:
    explicit ScreenshotsProjection(ScreenshotRun &run);

    static QStringList windowNames();

    void shoot();

private:
    // "Gallery", 10 x 8, in the frames folder; its template.xml, or empty when it failed.
    static QString writeProjectionFrameForShots();
    void shootFrames(FullScreenProjection *projection);
    void shootEdit(FullScreenProjection *projection);

    ScreenshotRun &m_run;
};

} // namespace orvella::screenshots
