#include "albumbuilder/AlbumOpen.h"

namespace orvella {

void AlbumOpen::open(AlbumMain &) {}

} // namespace orvella
