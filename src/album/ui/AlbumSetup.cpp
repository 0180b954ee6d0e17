#include "album/ui/AlbumSetup.h"

namespace orvella {

void AlbumSetup::openNew(AlbumMain &, MatInformation &) {}

void AlbumSetup::openEdit(AlbumMain &, BuildAlbum &) {}

} // namespace orvella
