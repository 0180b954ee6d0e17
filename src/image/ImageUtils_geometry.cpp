/*
 * Turns pictures by quarter turns or free angles, measures the box a turned shape needs, and cuts
 * out parts. Free turns first get a canvas size, from boxAround or the caller, then a filled
 * target, and then go through turned(), which leaves uncovered pixels as they were filled. Quarter
 * turns copy pixel bytes without resampling. The cropping functions end in one that returns a view
 * into the source's buffer instead of a copy. Positive angles turn clockwise on screen, because y
 * grows downwards.
 */
#include "image/ImageUtils.h"

#include "image/AffineResampler.h"
#include "base/NumberText.h"

#include <QColor>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace orvella {

namespace {

// A new picture of that size in the source's layout (with its colour table), all zero.
QImage blankLike(const QImage &source, int width, int height)
{
    QImage image(width, height, source.format());
    if (image.isNull())
        return image;
    // Indexed pixels are only positions in the colour table, so without it they would have no
    // colours.
    if (source.format() == QImage::Format_Indexed8)
        image.setColorTable(source.colorTable());
    // A new QImage has uninitialised memory; the fill puts a defined value wherever a later step
    // writes nothing.
    image.fill(0);
    return image;
}

// Draws the picture, centred and turned, into a target that must already have the canvas size and
// its background. Fails with a null picture when the target is null or the resampling fails.
QImage turned(const QImage &image, float degrees, const QSize &canvas, QImage target)
{
    if (target.isNull())
        return QImage();
    const double dx = (canvas.width() - image.width()) / 2.0;
    const double dy = (canvas.height() - image.height()) / 2.0;
    // QTransform applies the last added step first: a source point is shifted so that the picture
    // sits centred on the canvas, then turned about the canvas centre. For 100 x 50 turned by 90
    // degrees onto 50 x 100, the shift is (-25, 25) and the top left corner lands at (50, 0), the
    // top right.
    QTransform forward;
    forward.translate(canvas.width() / 2.0, canvas.height() / 2.0);
    forward.rotate(double(degrees));
    forward.translate(-canvas.width() / 2.0, -canvas.height() / 2.0);
    forward.translate(dx, dy);
    if (!AffineResampler::resample(image,
                                   target,
                                   forward,
                                   AffineResampler::Interpolation::Bilinear,
                                   AffineResampler::Edges::KeepTarget))
        return QImage();
    return target;
}

// Normalising puts the corners in the same order even for a rectangle with negative sides; its
// centre is the same either way.
std::array<QPointF, 4> turnedCorners(const QRectF &rectangle, double degrees)
{
    const QPointF centre = rectangle.center();
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.rotate(degrees);
    transform.translate(-centre.x(), -centre.y());
    const QRectF r = rectangle.normalized();
    return {transform.map(r.topLeft()),
            transform.map(QPointF(r.right(), r.top())),
            transform.map(r.bottomRight()),
            transform.map(QPointF(r.left(), r.bottom()))};
}

// The size of the box around a turned rectangle centred on the origin. The caller picks the
// rounding: 0.5 rounds to nearest, 0 cuts down. Half sides 50 and 25 at 30 degrees span 111.6 x
// 93.3, giving 112 x 93 or 111 x 93. The sign of the angle does not matter, since the shape is
// symmetrical.
QSize boxAround(double halfWidth, double halfHeight, double degrees, double rounding)
{
    const double theta = -degrees / 180.0 * std::numbers::pi;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const double x : {-halfWidth, halfWidth}) {
        for (const double y : {-halfHeight, halfHeight}) {
            const double rx = x * c - y * s;
            const double ry = x * s + y * c;
            minX = first ? rx : std::min(minX, rx);
            maxX = first ? rx : std::max(maxX, rx);
            minY = first ? ry : std::min(minY, ry);
            maxY = first ? ry : std::max(maxY, ry);
            first = false;
        }
    }
    return QSize(int(std::floor(maxX - minX + rounding)), int(std::floor(maxY - minY + rounding)));
}

} // namespace

QImage ImageUtils::rotate(const QImage &image, bool clockwise)
{
    if (image.isNull())
        return QImage();
    // Pixels are moved as whole bytes, so layouts that pack several pixels into a byte are widened
    // first; for those the result is Format_ARGB32.
    const QImage source = image.depth() % 8 == 0 ? image : image.convertToFormat(QImage::Format_ARGB32);
    const int w = source.width();
    const int h = source.height();
    QImage target = blankLike(source, h, w);
    if (target.isNull())
        return QImage();
    const int bytes = source.depth() / 8;
    for (int ty = 0; ty < w; ++ty) {
        uchar *out = target.scanLine(ty);
        for (int tx = 0; tx < h; ++tx, out += bytes) {
            // Finds the source pixel for each target pixel. With a source 3 wide and 2 high, the
            // target's top left comes from (0, 1), the bottom left, when clockwise, and from (2,
            // 0), the top right, otherwise.
            const int sx = clockwise ? ty : w - 1 - ty;
            const int sy = clockwise ? h - 1 - tx : tx;
            std::memcpy(out, source.constScanLine(sy) + qsizetype(sx) * bytes, size_t(bytes));
        }
    }
    return target;
}

QImage ImageUtils::rotateImage(const QImage &image, float degrees, const QColor &background)
{
    if (image.isNull())
        return QImage();
    const QSize canvas = getRotatedImageDimensions(image.width(), image.height(), double(degrees));
    QImage target = blankLike(image, canvas.width(), canvas.height());
    // The fill has to come before the turn, which keeps whatever the target holds outside the
    // picture.
    if (!target.isNull() && background.isValid())
        target.fill(background);
    return turned(image, degrees, canvas, target);
}

QImage ImageUtils::rotateImage(const QImage &image, float degrees, const QSize &canvas)
{
    if (image.isNull())
        return QImage();
    // A default QSize is (-1, -1) and asks for the turned size. A canvas of 0 x 0 counts as valid
    // in Qt, so it is caught by the isEmpty test below.
    const QSize size = canvas.isValid()
                           ? canvas
                           : getRotatedImageDimensions(image.width(), image.height(), double(degrees));
    if (size.isEmpty())
        return QImage();
    QImage target(size, QImage::Format_ARGB32);
    if (target.isNull())
        return QImage();
    target.fill(Qt::transparent);
    return turned(image.convertToFormat(QImage::Format_ARGB32), degrees, size, target);
}

QImage ImageUtils::rotateImage(const QImage &image, float degrees)
{
    // An invalid colour selects the zero fill.
    return rotateImage(image, degrees, QColor());
}

QSize ImageUtils::getRotatedImageDimensions(double width, double height, double degrees)
{
    return boxAround(width / 2, height / 2, degrees, 0.5);
}

QSize ImageUtils::getRotatedImageDimensions(
    double, double, double degrees, double halfWidth, double halfHeight)
{
    return boxAround(halfWidth, halfHeight, degrees, 0.0);
}

QRectF ImageUtils::getRotatedBounds(const QRectF &rectangle, double degrees)
{
    const std::array<QPointF, 4> corners = turnedCorners(rectangle, degrees);
    const auto [minX, maxX] = std::minmax({corners[0].x(), corners[1].x(), corners[2].x(), corners[3].x()});
    const auto [minY, maxY] = std::minmax({corners[0].y(), corners[1].y(), corners[2].y(), corners[3].y()});
    return QRectF(minX, minY, std::abs(maxX - minX), std::abs(maxY - minY));
}

std::array<QPointF, 4> ImageUtils::getRotatedPoints(const QRectF &rectangle, double degrees)
{
    return turnedCorners(rectangle, degrees);
}

// Position and size are each truncated from their own product, so the size comes from the
// difference of the fractions, not from two truncated edges: 0.25 to 0.75 of 101 gives x 25 and
// width 50.
QImage ImageUtils::crop(const QImage &image, float left, float top, float right, float bottom)
{
    const float w = float(image.width());
    const float h = float(image.height());
    const std::optional<int> x = NumberText::truncatedToInt(w * left);
    const std::optional<int> y = NumberText::truncatedToInt(h * top);
    const std::optional<int> width = NumberText::truncatedToInt(w * (right - left));
    const std::optional<int> height = NumberText::truncatedToInt(h * (bottom - top));
    if (!x || !y || !width || !height)
        return QImage();
    return crop(image, QRectF(*x, *y, *width, *height));
}

QImage ImageUtils::crop(const QImage &image, const QRectF &pixels)
{
    const auto whole = [](double v) {
        return int(std::floor(float(v) + 0.5f));
    };
    const QRect part(whole(pixels.x()), whole(pixels.y()), whole(pixels.width()), whole(pixels.height()));
    // The view is built from a raw pointer, so a part outside the picture would reach memory
    // beyond the buffer. It must also start on a byte boundary: at one bit per pixel x = 8 works,
    // x = 4 gives a null picture.
    if (image.isNull() || part.isEmpty() || !image.rect().contains(part)
        || (part.x() * image.depth()) % 8 != 0)
        return QImage();
    // The view writes into the source's buffer; the copy held by the clean-up keeps that buffer
    // alive for as long as the view lives. constBits, since bits() would detach a shared source.
    auto *keeper = new QImage(image);
    uchar *first = const_cast<uchar *>(keeper->constBits()) + qsizetype(part.y()) * keeper->bytesPerLine()
                   + qsizetype(part.x()) * keeper->depth() / 8;
    // The view keeps the source's bytes per line, so stepping down one row skips the pixels
    // outside the part. Qt calls the clean-up when the last QImage sharing this view is gone,
    // which releases the keeper.
    QImage view(
        first,
        part.width(),
        part.height(),
        keeper->bytesPerLine(),
        keeper->format(),
        [](void *info) { delete static_cast<QImage *>(info); },
        keeper);
    if (keeper->format() == QImage::Format_Indexed8)
        view.setColorTable(keeper->colorTable());
    return view;
}

// A deep copy, unlike plain assignment, which shares pixels until a write. It also gives a view
// made by crop a buffer of its own.
QImage ImageUtils::copyImage(const QImage &image)
{
    return image.copy();
}

} // namespace orvella
