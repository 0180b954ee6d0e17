#include "albumbuilder/ImageOrderCorrelation.h"

namespace orvella {

void ImageOrderCorrelation::open(AlbumMain &) {}

} // namespace orvella
