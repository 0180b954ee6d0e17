#pragma once

#include <QRect>

#include <string>

namespace orvella::test {

// A rectangle as "300x200 at (10, 20)", so a failed comparison says which one it was.
inline std::string text(const QRect &rect)
{
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + " at ("
           + std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ")";
}

} // namespace orvella::test
