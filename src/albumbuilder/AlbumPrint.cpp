#include "albumbuilder/AlbumPrint.h"

namespace orvella {

void AlbumPrint::open(BuildAlbum &, QWidget *) {}

} // namespace orvella
