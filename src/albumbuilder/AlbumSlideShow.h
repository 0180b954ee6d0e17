#pragma once

#include "album/BuildAlbum.h"

#include <QSize>
#include <QWidget>

namespace orvella {

// The open album on the whole screen as two-page spreads, the way the finished album is leafed
// through: it advances by itself at the slide-show interval and is stepped, paused and stopped
// with its control window or keys. It changes nothing in the album. GUI thread, but for its show
// thread, which renders spreads into images and hands them over.
class AlbumSlideShow : public QWidget
{
public:
    // A new show over the page list (cover first) of an album of that page size; it deletes
    // itself when it ends.
    static AlbumSlideShow *start(const BuildAlbum::Pages &pages, QSize albumSize);

private:
    AlbumSlideShow(const BuildAlbum::Pages &pages, QSize albumSize);
};

} // namespace orvella
