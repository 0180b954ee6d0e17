#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The Digital Products tab over two lab templates the driver writes into the demo lab's library:
// "Create New Composite Product" opened by a double click on a template, then the tab with the
// composite filled and its order label; and the designers' "Preferences" opened from the designer
// window's Setup menu, its "Lab-Only Login" by Ctrl+Shift+L and, once logged in, its "Gallery
// Wrap Setup" and "Default Size Setup" pages. The templates and the composite are removed again.
// GUI thread.
class ScreenshotsDigitalProducts
{
public:
    ScreenshotsDigitalProducts(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    void shootDigitalProducts();
    void shootPreferences();

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
