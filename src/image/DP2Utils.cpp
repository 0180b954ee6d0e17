/*
 * Expresses crops held as fractions of an image as percentages, and recodes line breaks in text.
 * Both crop methods first refit the rectangle to the aspect ratio, then turn it if needed, and
 * hand it to toDP2 with the size it refers to. They differ in what picks the refit: the crop's
 * stored type or its shape in pixels.
 */
#include "image/DP2Utils.h"

#include "image/CropSet.h"

#include <QStringList>

namespace orvella {

namespace {

// The frame's sides cancel out but for rounding, yet they are divisors and must not be 0. With x
// 0.1, width 0.5 and a frame 1000 wide, the centre is (100 + 250) / 1000 * 100 = 35 and the width
// 50.
DP2Utils::DP2Crop toDP2(const QRectF &r, const QSize &frame)
{
    const double W = frame.width();
    const double H = frame.height();
    return {(r.x() * W + r.width() * W / 2) / W * 100, (r.y() * H + r.height() * H / 2) / H * 100, 50, 50,
            r.width() * 100, r.height() * 100};
}

} // namespace

DP2Utils::DP2Crop DP2Utils::getOvCropAsDP2Crop(const QSize &imageSize, double aspectRatio, const CropSet &crop)
{
    // The crop must have a location, as the pointer is read without a check.
    const QRectF &location = *crop.getCropSetLocation();
    QRectF r = crop.getCropType() == CropSet::CROP_HORIZONTAL
                   ? CropSet::getWidthRect(location, aspectRatio, imageSize)
                   : CropSet::getHeightRect(location, aspectRatio, imageSize);
    QSize frame = imageSize;
    if (crop.isRotated()) {
        // The turn works on the refitted rectangle, so it has to come after the refit. The frame
        // changes with it, because the result refers to the box around the turned image.
        r = CropSet::getRotatedCrop(imageSize, r, crop.getCropSetRotation());
        frame = CropSet::getRotatedDimensionMaxSize(imageSize, crop.getCropSetRotation());
    }
    return toDP2(r, frame);
}

DP2Utils::DP2Crop DP2Utils::getFRAMEOvCropAsDP2Crop(const QRectF &crop, const QSize &imageSize,
                                                    double aspectRatio, double rotation)
{
    // Fractions alone would mislead: 0.5 x 0.6 of a 3000 x 2000 image is 1500 x 1200 pixels, so it
    // counts as wider. Equal sides go by height.
    const bool wider = crop.width() * imageSize.width() > crop.height() * imageSize.height();
    QRectF r = wider ? CropSet::getWidthRect(crop, aspectRatio, imageSize)
                     : CropSet::getHeightRect(crop, aspectRatio, imageSize);
    QSize frame = imageSize;
    if (rotation != 0) {
        r = CropSet::getRotatedCrop(imageSize, r, rotation);
        frame = CropSet::getRotatedDimensionMaxSize(imageSize, rotation);
    }
    return toDP2(r, frame);
}

QString DP2Utils::getDP2LineBreakString(const QString &text)
{
    if (text.isEmpty())
        return QString("");
    if (!text.contains(QLatin1Char('\n')))
        return text;
    // Leading, trailing and doubled line feeds leave no break, and text of nothing but line feeds
    // becomes empty.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral("<$Chr.CRLF>"));
}

} // namespace orvella
