#include "album/ui/AlbumDefaultMats.h"

namespace orvella {

void AlbumDefaultMats::open(AlbumMain &, BuildAlbum &) {}

} // namespace orvella
