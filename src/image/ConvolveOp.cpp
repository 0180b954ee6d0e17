/*
 * Convolves a picture byte by byte with a float kernel. filter converts the source to one of three
 * working formats, computes the target pixels from that copy, repairs the fourth byte or the
 * premultiplied components, and converts to the format the caller wants. Points and bounds pass
 * through unchanged because the result has the size of the source.
 */
#include "image/ConvolveOp.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvella {

namespace {

// Reduces the input to layouts of one or four bytes per pixel, so the inner loops can treat
// channels as plain bytes.
QImage::Format workingFormat(const QImage &image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return QImage::Format_Grayscale8;
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

} // namespace

ConvolveOp::ConvolveOp(ConvolutionKernel kernel, Edge edge, std::optional<QPainter::RenderHints> hints)
    : m_kernel(std::move(kernel))
    , m_edge(edge)
    , m_hints(hints)
{}

QImage ConvolveOp::createCompatibleDestImage(const QImage &source, std::optional<QImage::Format> format) const
{
    QImage image(source.size(), format.value_or(source.format()));
    // An indexed image holds only table positions, so a new one needs the source's colour table
    // before its pixels mean the same colours.
    if (!image.isNull() && image.format() == QImage::Format_Indexed8)
        image.setColorTable(source.colorTable());
    return image;
}

QImage ConvolveOp::filter(const QImage &source, QImage *destination) const
{
    // A null destination image is accepted and merely receives the result; one with pixels must
    // match the source in size.
    if (source.isNull() || (destination && !destination->isNull() && destination->size() != source.size()))
        return QImage();
    const QImage::Format format = workingFormat(source);
    const QImage pixels = source.convertToFormat(format);
    QImage result(source.size(), format);
    if (pixels.isNull() || result.isNull())
        return QImage();

    const int channels = format == QImage::Format_Grayscale8 ? 1 : 4;
    const int w = pixels.width();
    const int h = pixels.height();
    const int kw = m_kernel.getWidth();
    const int kh = m_kernel.getHeight();
    const int xo = m_kernel.getXOrigin();
    const int yo = m_kernel.getYOrigin();
    const std::vector<float> &weights = m_kernel.getKernelData();
    for (int y = 0; y < h; ++y) {
        uchar *out = result.scanLine(y);
        // True when the kernel's full height lies inside the picture. With height 3 the origin is
        // 1, so in a picture of 10 rows the rows 1 to 8 fit.
        const bool rowFits = y - yo >= 0 && y - yo + kh <= h;
        for (int x = 0; x < w; ++x) {
            uchar *target = out + qsizetype(x) * channels;
            if (!rowFits || x - xo < 0 || x - xo + kw > w) {
                if (m_edge == Edge::NoOp)
                    std::copy_n(pixels.constScanLine(y) + qsizetype(x) * channels, channels, target);
                else
                    std::fill_n(target, channels, uchar(0));
                continue;
            }
            float sum[4] = {};
            for (int j = 0; j < kh; ++j) {
                // Starts at the source pixel under the kernel's top left weight. Weights and
                // pixels advance together, so the kernel is applied as stored, without mirroring.
                const uchar *row = pixels.constScanLine(y - yo + j) + qsizetype(x - xo) * channels;
                const float *k = weights.data() + size_t(j) * size_t(kw);
                for (int i = 0; i < kw; ++i) {
                    for (int c = 0; c < channels; ++c)
                        sum[c] += row[i * channels + c] * k[i];
                }
            }
            // Weights may be negative or sum to more than 1, so a sum can leave the byte range:
            // 300.4 becomes 255 and -12 becomes 0.
            for (int c = 0; c < channels; ++c)
                target[c] = uchar(std::clamp(int(std::lround(sum[c])), 0, 255));
        }
    }
    // The unused fourth byte went through the convolution or the zero fill like a colour, and
    // RGB32 expects it to be 0xFF.
    if (format == QImage::Format_RGB32) {
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] |= 0xFF000000u;
        }
    } else if (format == QImage::Format_ARGB32_Premultiplied) {
        // Rounding can leave a component above its alpha, which premultiplied pixels may not hold.
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int a = qAlpha(line[x]);
                // Lowers each colour to the pixel's alpha: red 101 with alpha 100 becomes 100.
                line[x] = qRgba(
                    std::min(qRed(line[x]), a), std::min(qGreen(line[x]), a), std::min(qBlue(line[x]), a), a);
            }
        }
    }
    // A destination that has pixels sets the format of the result; otherwise the source's format
    // is restored.
    const QImage::Format wanted
        = destination && !destination->isNull() ? destination->format() : source.format();
    QImage converted = wanted == format ? result : result.convertToFormat(wanted);
    // The destination image is replaced as a whole, so its earlier pixels play no part in the
    // result.
    if (destination) {
        *destination = converted;
    }
    return converted;
}

QRectF ConvolveOp::getBounds2D(const QImage &source) const
{
    return QRectF(0, 0, source.width(), source.height());
}

QPointF ConvolveOp::getPoint2D(const QPointF &source, QPointF *destination) const
{
    if (destination)
        *destination = source;
    return source;
}

} // namespace orvella
