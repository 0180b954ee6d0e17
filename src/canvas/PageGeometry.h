#pragma once

#include "base/NumberText.h"

#include <cmath>

namespace orvella {

// The page's one rounding of a place or size to whole pixels: floor(v + 0.5), halves up, held
// inside int (places read from outside may lie far off the page).
class PageGeometry
{
public:
    PageGeometry() = delete;

    static int nearest(double value) { return NumberText::clampedToInt(std::floor(value + 0.5)); }
};

} // namespace orvella
