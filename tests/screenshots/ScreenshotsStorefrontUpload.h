#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The storefront upload over the fake service site, on the main pass's open project: the event
// page's save link starts the upload with its progress window, whose close box asks to stop; the
// capacity, empty-group and missing-original messages; the end of the upload; the login page's
// price-list upload; and the sample storefront's "Upload Complete!". GUI thread.
class ScreenshotsStorefrontUpload
{
public:
    ScreenshotsStorefrontUpload(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
