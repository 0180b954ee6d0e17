#pragma once

#include "album/AlbumPageFile.h"

#include <QList>
#include <QStringList>

namespace orvella {
class ImageMain;
}

namespace orvella::screenshots {

class ScreenshotRun;

// The album builder over the main pass's open project: an album of the test kit's company made on
// disk and opened in the column shown by View > "Album Builder", then the column's View > "Album
// Summary". The album is closed and the column hidden afterwards. GUI thread.
class ScreenshotsAlbumBuilder
{
public:
    ScreenshotsAlbumBuilder(ScreenshotRun &run, ImageMain *window);

    static QStringList windowNames();

    void shoot();

private:
    // The album's sides, holding the project's first images; none without an open project.
    static QList<AlbumPageFile::Content> albumSides();

    ScreenshotRun &m_run;
    ImageMain *m_window;
};

} // namespace orvella::screenshots
