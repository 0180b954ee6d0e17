#include "labupload/BuildOrderFile.h"

#include "image/ImageData.h"
#include "order/OrderData.h"

namespace orvella {

bool BuildOrderFile::copyHighResolutionImages(const OrganizedOrderData &organized)
{
    setProgressTitle(QStringLiteral("Copying high-resolution images..."));
    int imageNumber = 0;
    for (const ImportOrderImages &group : organized) {
        for (const std::shared_ptr<ImageData> &image : group.images) {
            if (getOrderCanceled())
                return false;
            setProgressValue(++imageNumber, image->getName());
            if (!putImageInOrder(image))
                return false;
        }
    }
    // The last part's list too, so the order document counts every part; the part stays the current
    // one, the file an upload hands on.
    if (!m_currentOrderFile.isNull())
        m_orderData->addOrderFileImageList(m_currentOrderFileImageList);
    return true;
}

} // namespace orvella
