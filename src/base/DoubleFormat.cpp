/*
 * Lays out a double as text in two stages: to_chars supplies the shortest digits that read back as
 * the same value, and the layout then places the point or an exponent by magnitude. NaN, the
 * infinities and both zeros return early.
 */
#include "base/DoubleFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace orvella {

QString DoubleFormat::toText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // The shortest round-trip digits, as "d.dddde±x", are laid out again below.
    char buffer[64];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string scientific(buffer, written.ptr);
    const std::size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // stoi accepts the sign and leading zeros, so "-02" gives -2.
    const int exponent = std::stoi(scientific.substr(e + 1));

    std::string text = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-3 && magnitude < 1e7) {
        if (exponent < 0) {
            // 0.0125 arrives as digits "125", exponent -2: one zero goes in, giving "0.0125".
            text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else {
            const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
            // 1200 has digits "12" and four integer places, giving "1200.0"; 1234.5 splits into
            // "1234.5".
            if (digits.size() <= integerDigits)
                text += digits + std::string(integerDigits - digits.size(), '0') + ".0";
            else
                text += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
        }
    } else {
        text += digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : "0") + "E"
                + std::to_string(exponent);
    }
    return QString::fromStdString(text);
}

} // namespace orvella
