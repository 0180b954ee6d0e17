#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The Edit/Order tab's quantities panel over the main pass's open project, once the editor's shots
// are done: 2 prints of the first size that asks nothing make its row ordered (yellow), the rows of
// another aspect ratio locked, and the sizes the photo is too small for show red. The order line is
// taken back and the light table shown again at the end. GUI thread.
class ScreenshotsOrderEntry
{
public:
    ScreenshotsOrderEntry(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
