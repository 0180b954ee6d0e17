#include "albumbuilder/AlbumSlideShow.h"

namespace orvella {

AlbumSlideShow *AlbumSlideShow::start(const BuildAlbum::Pages &, QSize)
{
    return nullptr;
}

AlbumSlideShow::AlbumSlideShow(const BuildAlbum::Pages &, QSize) {}

} // namespace orvella
