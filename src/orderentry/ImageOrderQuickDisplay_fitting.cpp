// Crop fitting and service carry-over: how a print size shapes the crop mask and what the
// mask's services and toning mean for a size whose quantity changed.
#include "orderentry/ImageOrderQuickDisplay.h"

namespace orvella {

void ImageOrderQuickDisplay::updateCropTypeOrder(const std::shared_ptr<CropSet> &, int) {}

void ImageOrderQuickDisplay::setCropSetMinSize(const std::shared_ptr<ImageSize> &) {}

void ImageOrderQuickDisplay::setAspectRatio(const std::shared_ptr<ImageSize> &size)
{
    if (size)
        m_currentSize = size;
}

void ImageOrderQuickDisplay::setAspectRatio()
{
    setAspectRatio(m_currentSize);
}

void ImageOrderQuickDisplay::updateServices(const std::shared_ptr<ImageSize> &, int) {}

} // namespace orvella
