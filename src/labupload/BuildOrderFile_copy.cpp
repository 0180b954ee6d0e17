#include "labupload/BuildOrderFile.h"

namespace orvella {

bool BuildOrderFile::copyHighResolutionImages(const OrganizedOrderData &organized)
{
    for (const ImportOrderImages &group : organized) {
        for (const std::shared_ptr<ImageData> &image : group.images) {
            if (getOrderCanceled() || !putImageInOrder(image))
                return false;
        }
    }
    return true;
}

} // namespace orvella
