/*
 * Turns a product's width and height into a fresh, full-area crop set, which resetCropSet then
 * fits to the ratio.
 */
#include "proofing/PortfolioCrop.h"

#include "image/CropSet.h"

#include <QRectF>
#include <QSizeF>

namespace orvella {

int PortfolioCrop::cropTypeOf(double ratio)
{
    // 8 by 10 gives 0.8 and type 2, 10 by 8 gives 1.25 and type 1.
    if (ratio <= 0.95)
        return 2;
    if (ratio >= 1.05)
        return 1;
    return 3;
}

std::shared_ptr<CropSet> PortfolioCrop::forProduct(double width, double height)
{
    if (height <= 0.0)
        return nullptr;
    const double ratio = width / height;
    auto crop
        = std::make_shared<CropSet>(std::make_shared<QRectF>(0.0, 0.0, 1.0, 1.0), cropTypeOf(ratio), 3, -1);
    CropSet::resetCropSet(ratio, 1.0, QSizeF(width, height), *crop, true);
    return crop;
}

} // namespace orvella
