#include "albumbuilder/ImageOrderQuickCorrelation.h"

#include "album/AlbumPlacing.h"

namespace orvella {

void ImageOrderQuickCorrelation::ask(const OrderSizeQuestion &) {}

} // namespace orvella
