#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The Invoicing tab over the main pass's open project: 2 prints of the first plain size on the
// Edit/Order tab's image and 1 on each of the next two images give the bill three rows and three
// tiles. The order lines are taken back and the light table shown again at the end. GUI thread.
class ScreenshotsInvoicing
{
public:
    ScreenshotsInvoicing(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
