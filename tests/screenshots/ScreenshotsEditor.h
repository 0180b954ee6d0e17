#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The image editor's windows, shot over the main pass's open project once the light table shots
// are done: the Edit/Order tab reached by a double click on the first thumbnail, with its crop
// mask; the navigation bar's "Image Information"; "Find Image" by Ctrl+F. The light table is
// shown again at the end. GUI thread.
class ScreenshotsEditor
{
public:
    ScreenshotsEditor(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    bool shootEditOrder();
    void shootImageInformation();
    void shootFindImage();
    void showLightTable();

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
