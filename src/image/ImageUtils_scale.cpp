/*
 * Resizes pictures and fits sizes into boxes. The bilinear and bicubic functions share scaled(),
 * which rounds the sides, makes a target in the source's layout and hands both to AffineResampler.
 * scaleImageHQ uses AreaAverageScaler instead and restores the layout afterwards.
 */
#include "image/ImageUtils.h"

#include "image/AffineResampler.h"
#include "image/AreaAverageScaler.h"

#include <QTransform>

#include <cmath>
#include <limits>
#include <optional>

namespace orvella {

namespace {

// round(v) with halves up, or none when it is no usable side.
std::optional<int> side(double v)
{
    const double rounded = std::floor(v + 0.5);
    // Negated so that NaN is refused as well. A product of 0.4 rounds to 0 and gives none, 0.5
    // gives 1.
    if (!(rounded >= 1 && rounded <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(rounded);
}

QImage
scaled(const QImage &image, double xFactor, double yFactor, AffineResampler::Interpolation interpolation)
{
    if (image.isNull())
        return QImage();
    const std::optional<int> width = side(image.width() * xFactor);
    const std::optional<int> height = side(image.height() * yFactor);
    if (!width || !height)
        return QImage();
    QImage target(*width, *height, image.format());
    if (target.isNull())
        return QImage();
    if (image.format() == QImage::Format_Indexed8)
        target.setColorTable(image.colorTable());
    // The transform uses the exact factors, not the rounded sides: 101 x 0.5 makes a target 51
    // wide while the source covers 50.5 of it. The target was not filled, so this relies on
    // Edges::Extend for the rest.
    if (!AffineResampler::resample(image,
                                   target,
                                   QTransform::fromScale(xFactor, yFactor),
                                   interpolation,
                                   AffineResampler::Edges::Extend))
        return QImage();
    return target;
}

} // namespace

QImage ImageUtils::scaleImage(const QImage &image, double factor)
{
    return scaleImage(image, factor, factor);
}

QImage ImageUtils::scaleImage(const QImage &image, double xFactor, double yFactor)
{
    return scaled(image, xFactor, yFactor, AffineResampler::Interpolation::Bilinear);
}

QImage ImageUtils::scaleImageBicubic(const QImage &image, double factor)
{
    return scaleImageBicubic(image, factor, factor);
}

QImage ImageUtils::scaleImageBicubic(const QImage &image, double xFactor, double yFactor)
{
    return scaled(image, xFactor, yFactor, AffineResampler::Interpolation::Bicubic);
}

QImage ImageUtils::scaleImageHQ(const QImage &image, double factor)
{
    if (image.format() == QImage::Format_Grayscale8)
        return scaleImageBicubic(image, factor);
    if (image.isNull() || !(factor > 0))
        return QImage();
    const float width = std::floor(float(image.width() * factor) + 0.5f);
    const float height = std::floor(float(image.height() * factor) + 0.5f);
    // As a float the largest int becomes 2147483648, one too many, so the test is strictly below
    // it; that keeps the casts to int in range.
    if (!(width >= 1 && height >= 1 && width < float(std::numeric_limits<int>::max())
          && height < float(std::numeric_limits<int>::max())))
        return QImage();
    const QImage averaged = AreaAverageScaler::scale(image, QSize(int(width), int(height)));
    if (averaged.isNull() || averaged.format() == image.format())
        return averaged;
    return averaged.convertToFormat(image.format());
}

// Compares aspects to find the side that limits: 4000 x 3000 in 800 x 800 gives 800 x 600. Smaller
// sizes are enlarged. The other side is cut down, so a very thin size can reach 0 (1000 x 5 in 100
// x 100). Sides must be positive, as they serve as divisors.
QSize ImageUtils::fitImageDimension(const QSize &size, const QSize &box)
{
    if (double(size.width()) / size.height() > double(box.width()) / box.height())
        return QSize(box.width(), int(double(size.height()) * box.width() / size.width()));
    return QSize(int(double(size.width()) * box.height() / size.height()), box.height());
}

} // namespace orvella
