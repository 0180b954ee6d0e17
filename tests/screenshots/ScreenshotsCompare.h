#pragma once

#include <QStringList>

class QWidget;

namespace orvella {
class ImageCompare;
class ImageMain;
} // namespace orvella

namespace orvella::screenshots {

class ScreenshotRun;

// The compare view, shot over the main pass's open project once the light table shots are done:
// one image by F5 on the grid, six images by " Compare ", then the magnifier over the six by its
// toggle; Escape closes the view each time. GUI thread.
class ScreenshotsCompare
{
public:
    ScreenshotsCompare(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    // Clicks the first count thumbnails, Ctrl held after the first; false when the grid has fewer.
    bool selectThumbnails(int count);
    // The view the input opened, once its frame is shown and its panes are painted; null after a
    // failure charged to the window.
    ImageCompare *waitForCompare(const QString &name, const QString &how);
    void shootOne();
    void shootSix();
    void closeCompare(const QString &name, ImageCompare *view);

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
