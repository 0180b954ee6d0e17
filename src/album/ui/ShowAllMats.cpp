#include "album/ui/ShowAllMats.h"

namespace orvella {

void ShowAllMats::showFor(AlbumMain &, AlbumMatPage &) {}

} // namespace orvella
