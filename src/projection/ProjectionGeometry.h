#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

namespace orvella {

class ImageSize;

// The rules by which the projection shows a print at the size it will have on the wall. Pure
// functions of their arguments; any thread.
namespace ProjectionGeometry {

// Orientations of the projected print.
constexpr int HORIZONTAL = 0;
constexpr int VERTICAL = 1;

// The projected area on the wall in inches and the projector's resolution in pixels.
struct WallSettings
{
    double areaWidth = 0.0;
    double areaHeight = 0.0;
    int resolutionWidth = 0;
    int resolutionHeight = 0;

    // Every value above 0.
    bool isValid() const;
};

// Zero or negative values replaced: the resolution by the screen's, an area width by 10 inches
// and an area height by the one that gives square pixels on the wall, rounded to two places.
WallSettings correctValues(const WallSettings &settings, const QSize &defaultResolution);

// The canvas rectangle that gives the print its true size on the wall, centred in the available
// width and height. photoLayer is the photo layer's place on the canvas as fractions of it; a
// width or height that is not above 0 counts as the whole canvas. A horizontal print lies on its
// side: its height runs across the wall.
QRectF getProjectionRect(double printWidth, double printHeight, const QRectF &photoLayer, int orientation,
                         const WallSettings &settings, double availableWidth, double availableHeight);

// Scales the rectangle down, centred in the window rectangle, when it does not fit there, and
// answers the scale; a rectangle that fits is left alone and answers 1.0. Never scales up.
double fitProjectionRect(QRectF &rect, const QRectF &window);

// 1 wider than high, 3 square, 2 higher than wide (the crop mask types).
int getCropType(double aspectRatio);
// Vertical for an image higher than wide, else horizontal.
int getDefaultOrientation(double aspectRatio);

// The line under the projection: with the bottom panel hidden the size's text, then ", " and the
// rounded percentage when the print is scaled down; with a panel only that percentage, or
// nothing at full size.
QString sizeLabel(const QString &sizeText, double scale, bool bottomPanelShown);

} // namespace ProjectionGeometry

} // namespace orvella
