/*
 * Makes opaque colours from integers and judges and replaces tints by their contrast with a view.
 */
#include "proofing/StyleTint.h"

#include <cstdlib>

namespace orvella {

QColor StyleTint::opaque(int rgb)
{
    return QColor::fromRgba(QRgb(rgb) | 0xFF000000u);
}

bool StyleTint::standsOut(const QColor &tint, const QColor &view)
{
    const QRgb a = tint.rgb();
    const QRgb b = view.rgb();
    const int distance
        = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    // The sum runs from 0 to 765: white against grey 80 gives 525 and stands out, against grey 100
    // only 465.
    return distance >= 500;
}

QColor StyleTint::contrasting(const QColor &tint)
{
    return tint.rgba() == QColor(Qt::white).rgba() ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace orvella
