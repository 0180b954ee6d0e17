#pragma once

#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// "Open Album" and "Manage Albums" of the album builder's File menu over the main pass's open
// project, which gets two albums for them to list (and loses them afterwards); the album builder's
// column is shown for them when it is hidden, and hidden again. Open Album is cancelled, Manage
// Albums closed by "Close Window". GUI thread.
class ScreenshotsAlbumLists
{
public:
    ScreenshotsAlbumLists(ScreenshotRun &run, ImageMain *window);

    // Every picture the shots write, in the order they shoot them.
    static QStringList windowNames();

    void shoot();

private:
    void shootOpenAlbum();
    void shootManageAlbums();

    ScreenshotRun &m_run;
    ImageMain *m_window; // not owned
};

} // namespace orvella::screenshots
