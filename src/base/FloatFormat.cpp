#include "base/FloatFormat.h"

#include "base/DoubleFormat.h"

#include <charconv>
#include <cmath>

namespace orvella {

QString FloatFormat::toText(float value)
{
    if (!std::isfinite(value))
        return DoubleFormat::toText(double(value));
    // The float's shortest digits, read as a double, have those same digits as the double's
    // shortest form, so the shared layout applies unchanged.
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = value;
    std::from_chars(buffer, written.ptr, widened);
    return DoubleFormat::toText(widened);
}

} // namespace orvella
