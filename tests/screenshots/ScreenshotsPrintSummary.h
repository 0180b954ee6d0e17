#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The order summary's "Print" dialog over the main pass's open project: the Invoicing tab shown,
// its " Print Order Summary " clicked, the dialog shot, then closed by "Close". GUI thread.
class ScreenshotsPrintSummary
{
public:
    ScreenshotsPrintSummary(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
