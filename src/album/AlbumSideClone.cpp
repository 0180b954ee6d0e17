#include "album/AlbumSideClone.h"

#include "album/AlbumViews.h"

namespace orvella {

bool AlbumSideClone::inFullScreenDesigner()
{
    const AlbumViews *views = AlbumViews::get();
    return views && views->isInFullScreenAlbumDesigner();
}

} // namespace orvella
