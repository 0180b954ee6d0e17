#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The event image editor over the fake service site, on the main pass's open project: a click on
// an event page's "edit images" link opens it with the event's groups, its sequence button shows
// "Sequence Groups" and "Save Changes & Update Server" the "Image Options". GUI thread.
class ScreenshotsStorefrontEvents
{
public:
    ScreenshotsStorefrontEvents(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
