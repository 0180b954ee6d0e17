/*
 * Computes how large a print must be drawn so that it has its real size on the wall. Wall settings
 * are first completed by correctValues, then getProjectionRect turns inches into pixels, and
 * fitProjectionRect shrinks the result if the window is too small. The scale it answers feeds
 * sizeLabel, which tells the viewer how far the picture is from true size.
 */
#include "projection/ProjectionGeometry.h"

#include "base/Console.h"


#include <algorithm>
#include <cmath>

namespace orvella::ProjectionGeometry {

// getProjectionRect divides by both area sizes, so settings that fail this test have to be
// corrected before they are used there.
bool WallSettings::isValid() const
{
    return areaWidth > 0.0 && areaHeight > 0.0 && resolutionWidth > 0 && resolutionHeight > 0;
}

// The order matters: the area height is derived from the resolution and the area width, so those
// are settled first. With 1366 x 768 pixels and no area given, the width becomes 10 and the height
// 10 * 768 / 1366 = 5.62. If even the default resolution has no width, the height is left as it
// was rather than divided by zero.
WallSettings correctValues(const WallSettings &settings, const QSize &defaultResolution)
{
    WallSettings corrected = settings;
    if (corrected.resolutionWidth <= 0)
        corrected.resolutionWidth = defaultResolution.width();
    if (corrected.resolutionHeight <= 0)
        corrected.resolutionHeight = defaultResolution.height();
    Console::log(QStringLiteral(" res wh") + QString::number(corrected.resolutionWidth) + QStringLiteral(" hei ")
                 + QString::number(corrected.resolutionHeight));
    if (corrected.areaWidth <= 0.0)
        corrected.areaWidth = 10.0;
    if (corrected.areaHeight <= 0.0 && corrected.resolutionWidth > 0) {
        const double height = corrected.areaWidth * corrected.resolutionHeight / corrected.resolutionWidth;
        // Two places with a point whatever the locale, read back as the stored value.
        corrected.areaHeight = QString::number(height, 'f', 2).toDouble();
    }
    return corrected;
}

// dx and dy are pixels per inch across and down the wall. A wall of 100 x 75 inches at 1024 x 768
// gives 10.24 for both, so a vertical 8 x 10 print becomes 81.92 x 102.4 pixels and a horizontal
// one 102.4 x 81.92. The photo layer's share enlarges the canvas: with a layer half as wide as the
// page, fx is 2. The result may exceed the available space and then has a negative position.
QRectF getProjectionRect(double printWidth, double printHeight, const QRectF &photoLayer, int orientation,
                         const WallSettings &settings, double availableWidth, double availableHeight)
{
    const auto share = [](double fraction) { return fraction > 0.0 ? fraction : 1.0; };
    const double fx = 1.0 / share(photoLayer.width());
    const double fy = 1.0 / share(photoLayer.height());
    const double dx = settings.resolutionWidth / settings.areaWidth;
    const double dy = settings.resolutionHeight / settings.areaHeight;
    double width = 0.0;
    double height = 0.0;
    if (orientation == VERTICAL) {
        width = printWidth * dx * fx;
        height = printHeight * dy * fy;
    } else {
        width = printHeight * dx * fx;
        height = printWidth * dy * fy;
    }
    return QRectF((availableWidth - width) / 2.0, (availableHeight - height) / 2.0, width, height);
}

double fitProjectionRect(QRectF &rect, const QRectF &window)
{
    if (rect.left() >= window.left() && rect.top() >= window.top() && rect.right() <= window.right()
        && rect.bottom() <= window.bottom())
        return 1.0;
    // The 1.0 caps the scale, so a small rectangle that merely lies outside the window is moved,
    // not enlarged. A 400 x 200 rectangle in a 200 x 200 window gets 0.5 and becomes 200 x 100,
    // placed 50 below the top.
    const double scale = std::min({window.width() / rect.width(), window.height() / rect.height(), 1.0});
    const double width = rect.width() * scale;
    const double height = rect.height() * scale;
    rect = QRectF(window.x() + (window.width() - width) / 2.0, window.y() + (window.height() - height) / 2.0,
                  width, height);
    return scale;
}

int getCropType(double aspectRatio)
{
    if (aspectRatio > 1.0)
        return 1;
    if (aspectRatio == 1.0)
        return 3;
    return 2;
}

int getDefaultOrientation(double aspectRatio)
{
    return aspectRatio < 1.0 ? VERTICAL : HORIZONTAL;
}

// The percentage is rounded before it is compared, so a scale of 0.996 counts as 100 and shows
// none. At 0.5 a size "8x10" reads "8x10, 50%" with the panel hidden and "50%" with it shown.
QString sizeLabel(const QString &sizeText, double scale, bool bottomPanelShown)
{
    const int percent = int(std::lround(scale * 100.0));
    QString label;
    if (!bottomPanelShown) {
        label = sizeText;
        if (percent < 100)
            label += QStringLiteral(", ");
    }
    if (percent < 100)
        label += QString::number(percent) + QLatin1Char('%');
    return label;
}

} // namespace orvella::ProjectionGeometry
