#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The "Batch Order" dialog over the main pass's open project: Tools > "Batch Order Tool" opens it
// with its first group and sizes chosen, and "Close" closes it without booking. GUI thread.
class ScreenshotsBatchOrder
{
public:
    ScreenshotsBatchOrder(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
