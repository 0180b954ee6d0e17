#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// Album design hosting over the fake service site, on the main pass's open project: the Storefront
// tab's "Album Review" with one hosted group, the set-up's two steps for a new group, "Select
// Panoramas" as its upload starts, the status page with the progress window, and a hosted design's
// "Extend". GUI thread.
class ScreenshotsAlbumHosting
{
public:
    ScreenshotsAlbumHosting(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
