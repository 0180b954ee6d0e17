#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The "Services" dialog, shot over the main pass's open project once the editor's shots are done:
// a print of the first image's mask is ordered, " Services " on the Edit/Order tab opens the dialog,
// shot on its "Image Level Services" tab and on its "Print Services" tab, then cancelled. GUI thread.
class ScreenshotsServices
{
public:
    ScreenshotsServices(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
