#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The storefront order manager over the fake service, on the main pass's open project: the order
// list with Void, Warn and Pass orders, its settings beside it, and an order's detail dialog on
// both its pages. GUI thread.
class ScreenshotsOrderManager
{
public:
    ScreenshotsOrderManager(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
