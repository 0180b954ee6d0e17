#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

#include <array>

namespace orvella {

class CropSet;

// Crops in the form of the DP2 lab production system: centre and size in percent of the
// reference size (the image, or for a turned crop the box around the turned image), with the
// two fixed values 50 between them. Stateless; any thread.
class DP2Utils
{
public:
    // Centre x, centre y, 50, 50, width, height.
    using DP2Crop = std::array<double, 6>;

    // The mask refitted to the ratio by its orientation (horizontal by width, else by height).
    static DP2Crop getOvCropAsDP2Crop(const QSize &imageSize, double aspectRatio, const CropSet &crop);
    // A frame layer's crop: refitted by width when wider than high in pixels, else by height;
    // turned only when the rotation is not exactly 0.
    static DP2Crop getFRAMEOvCropAsDP2Crop(const QRectF &crop, const QSize &imageSize, double aspectRatio,
                                           double rotation);
    // Line feeds as DP2's line-break code, empty lines dropped; carriage returns stay.
    static QString getDP2LineBreakString(const QString &text);
};

} // namespace orvella
