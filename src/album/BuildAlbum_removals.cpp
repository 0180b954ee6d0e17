#include "album/BuildAlbum.h"

#include "image/CropSet.h"
#include "image/ImageData.h"

// Whole-album removals. Filled in by the placing work.

namespace orvella {

bool BuildAlbum::removeImageFromAlbum(const std::shared_ptr<ImageData> &)
{
    return true;
}

void BuildAlbum::removeCropSetFromAlbum(const CropSet &) {}

void BuildAlbum::clearAllPages() {}

} // namespace orvella
