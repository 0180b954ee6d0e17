#include "albumbuilder/ManageAlbums.h"

namespace orvella {

void ManageAlbums::open(AlbumMain &) {}

} // namespace orvella
