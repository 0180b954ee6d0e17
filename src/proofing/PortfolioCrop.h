#pragma once

#include <memory>

namespace orvella {

class CropSet;

// The crop with which a portfolio fits its product into an image: a fresh crop set of the crop
// type of the product's shape, as large as an image of the product's size in pixels allows,
// centred. The portfolio rebuilds it whenever its design's product may have changed.
class PortfolioCrop
{
public:
    // The crop type of a width-to-height ratio: 2 up to 0.95, 1 from 1.05, 3 between.
    static int cropTypeOf(double ratio);
    // The crop for a product of that size in pixels; null without a height.
    static std::shared_ptr<CropSet> forProduct(double width, double height);
};

} // namespace orvella
