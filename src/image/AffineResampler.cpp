/*
 * Fills a target picture by walking its pixels in order and sampling the source at the position
 * each one maps back to. The public entry refuses unusable input, sends layouts it cannot sample
 * through a 32-bit copy and a second call to itself, then inverts the transform and picks the
 * sampling loop for the pixel's byte count. That loop treats each byte of a pixel alike, so
 * channel order and alpha need no separate code. No state is kept between calls.
 */
#include "image/AffineResampler.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvella {

namespace {

// Bytes per pixel, or 0 for a layout that resample has to convert first. A format added here must
// hold one whole byte per channel, as the loop interpolates bytes.
int channelsOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8:
        return 1;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return 3;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return 4;
    default:
        return 0;
    }
}

// Catmull-Rom weights for a sample at fraction t past the second of four pixels.
void cubicWeights(double t, double weights[4])
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    // The four weights add up to 1 for any t, so flat areas keep their value. At t = 0 they are 0,
    // 1, 0, 0; at t = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
    weights[0] = -0.5 * t3 + t2 - 0.5 * t;
    weights[1] = 1.5 * t3 - 2.5 * t2 + 1.0;
    weights[2] = -1.5 * t3 + 2.0 * t2 + 0.5 * t;
    weights[3] = 0.5 * t3 - 0.5 * t2;
}

uchar clampToByte(double v)
{
    // The negative cubic weights can overshoot: 0, 255, 255, 0 at t = 0.5 gives 286.875, which
    // rounds to 287 and would wrap to 31 without the clamp.
    return uchar(std::clamp(int(std::lround(v)), 0, 255));
}

template<int Channels>
void resampleChannels(const QImage &source,
                      QImage &target,
                      const QTransform &inverse,
                      AffineResampler::Interpolation interpolation,
                      AffineResampler::Edges edges)
{
    const int sw = source.width();
    const int sh = source.height();
    const bool keep = edges == AffineResampler::Edges::KeepTarget;
    // Neighbours beyond the border repeat the edge pixel, which keeps reads in bounds under
    // KeepTarget too.
    const auto clampX = [sw](int x) {
        return std::clamp(x, 0, sw - 1);
    };
    const auto clampY = [sh](int y) {
        return std::clamp(y, 0, sh - 1);
    };
    const auto at = [&source](int x, int y) {
        return source.constScanLine(y) + qsizetype(x) * Channels;
    };

    for (int y = 0; y < target.height(); ++y) {
        uchar *out = target.scanLine(y);
        // Source position of this row's first pixel centre, and the step per target pixel.
        const double cy = y + 0.5;
        // With a forward scale of 2, u starts at 0.25 and grows by 0.5, so target pixels 0 and 1
        // both land in source column 0.
        double u = inverse.m11() * 0.5 + inverse.m21() * cy + inverse.dx();
        double v = inverse.m12() * 0.5 + inverse.m22() * cy + inverse.dy();
        const double du = inverse.m11();
        const double dv = inverse.m12();
        for (int x = 0; x < target.width(); ++x, u += du, v += dv, out += Channels) {
            // Written as a negated test so that a NaN position also counts as outside. The loop
            // header advances u, v and out, so skipping stays in step.
            if (keep && !(u >= 0 && u < sw && v >= 0 && v < sh))
                continue;
            if (interpolation == AffineResampler::Interpolation::Nearest) {
                const uchar *p = at(clampX(int(std::floor(u))), clampY(int(std::floor(v))));
                std::copy(p, p + Channels, out);
                continue;
            }
            // Pixel centres lie at n + 0.5, so the shift makes whole numbers fall on centres: u =
            // 1.25 gives x0 = 0 and fx = 0.75, a quarter of column 0 and three quarters of column
            // 1.
            const double sx = u - 0.5;
            const double sy = v - 0.5;
            // Rounding down, not towards zero, keeps the fraction in 0 to 1 left of the first
            // centre: sx = -0.3 gives x0 = -1 and fx = 0.7.
            const int x0 = int(std::floor(sx));
            const int y0 = int(std::floor(sy));
            const double fx = sx - x0;
            const double fy = sy - y0;
            if (interpolation == AffineResampler::Interpolation::Bilinear) {
                const uchar *p00 = at(clampX(x0), clampY(y0));
                const uchar *p10 = at(clampX(x0 + 1), clampY(y0));
                const uchar *p01 = at(clampX(x0), clampY(y0 + 1));
                const uchar *p11 = at(clampX(x0 + 1), clampY(y0 + 1));
                for (int c = 0; c < Channels; ++c) {
                    const double top = p00[c] + (p10[c] - p00[c]) * fx;
                    const double bottom = p01[c] + (p11[c] - p01[c]) * fx;
                    out[c] = clampToByte(top + (bottom - top) * fy);
                }
                continue;
            }
            double wx[4];
            double wy[4];
            cubicWeights(fx, wx);
            cubicWeights(fy, wy);
            double sum[Channels] = {};
            for (int j = 0; j < 4; ++j) {
                // Starts one row above y0, since cubicWeights expects the sample to lie between
                // the second and third pixel.
                const int row = clampY(y0 - 1 + j);
                for (int i = 0; i < 4; ++i) {
                    const uchar *p = at(clampX(x0 - 1 + i), row);
                    const double w = wx[i] * wy[j];
                    for (int c = 0; c < Channels; ++c)
                        sum[c] += p[c] * w;
                }
            }
            for (int c = 0; c < Channels; ++c)
                out[c] = clampToByte(sum[c]);
        }
    }
}

} // namespace

bool AffineResampler::handlesDirectly(QImage::Format format)
{
    return channelsOf(format) > 0;
}

bool AffineResampler::resample(
    const QImage &source, QImage &target, const QTransform &forward, Interpolation interpolation, Edges edges)
{
    // Perspective is refused because the loop steps linearly and never divides by w.
    if (std::abs(forward.determinant()) <= std::numeric_limits<double>::denorm_min() || !forward.isAffine())
        return false;
    // Non-null pictures are at least 1 x 1, which the clamps to width - 1 and height - 1 rely on.
    if (source.isNull() || target.isNull() || source.format() != target.format())
        return false;
    if (!handlesDirectly(source.format())) {
        const QImage::Format format = target.format();
        // The target's own pixels are converted as well, since KeepTarget may leave some of them
        // in the result. ARGB32 is handled directly, so the call nests only once.
        QImage wideTarget = target.convertToFormat(QImage::Format_ARGB32);
        if (!resample(
                source.convertToFormat(QImage::Format_ARGB32), wideTarget, forward, interpolation, edges))
            return false;
        // Indexed results are matched to the source's colour table, including pixels kept from the
        // target.
        target = format == QImage::Format_Indexed8 ? wideTarget.convertToFormat(format, source.colorTable())
                                                   : wideTarget.convertToFormat(format);
        return !target.isNull();
    }
    const QTransform inverse = forward.inverted();
    switch (channelsOf(source.format())) {
    case 1:
        resampleChannels<1>(source, target, inverse, interpolation, edges);
        break;
    case 3:
        resampleChannels<3>(source, target, inverse, interpolation, edges);
        break;
    default:
        resampleChannels<4>(source, target, inverse, interpolation, edges);
        break;
    }
    return true;
}

} // namespace orvella
