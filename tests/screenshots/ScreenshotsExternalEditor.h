#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The external editor's windows, shot over the main pass's open project after the editor's shots:
// the light table's first image on the Edit/Order tab, "External Editor Setup" from the
// external-editor button while no program is chosen, then, with a stand-in program chosen, "Please
// Wait. Opening Image..." from the same button, left by "Cancel", and "Image Sizes Do Not Match",
// which its OK opens once the original was turned meanwhile, left by "Cancel" (the original is put
// back). The light table is shown again at the end. GUI thread.
class ScreenshotsExternalEditor
{
public:
    ScreenshotsExternalEditor(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    bool showFirstImage();
    // Presses the external-editor button, shoots the window of that title and leaves it by the button.
    void shootFromButton(const QString &name, const QString &title, const QString &leaveBy);
    void shootImageSizesDoNotMatch();

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
