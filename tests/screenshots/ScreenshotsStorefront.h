#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The Storefront tab over the fake service site: its home page with the demo section, an
// information page, and after the entry with a stored login its welcome page with links, the
// connection warning of a link whose page cannot be read, the plain window a link opens as a new
// window and a page of the service under the row that leads home; then, with the platform taken
// for a Mac, the tab's web view with the page's title on the main window, and the window of its
// own that a page opens there. Over the main pass's open project, which enables the tabs. GUI
// thread.
class ScreenshotsStorefront
{
public:
    ScreenshotsStorefront(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    // While the fake site of shoot still serves.
    void shootMacBranch();

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
