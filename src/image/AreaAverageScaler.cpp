#include "image/AreaAverageScaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvella {

namespace {

struct Contribution
{
    int index;
    float weight;
};

// For each target index along one axis, the source indexes under it and their weights (which
// add up to 1).
std::vector<std::vector<Contribution>> contributions(int sourceLength, int targetLength)
{
    std::vector<std::vector<Contribution>> result(static_cast<size_t>(targetLength));
    const double span = double(sourceLength) / targetLength;
    for (int t = 0; t < targetLength; ++t) {
        const double start = t * span;
        const double end = (t + 1) * span;
        const int first = int(std::floor(start));
        const int last = std::min(sourceLength - 1, int(std::ceil(end)) - 1);
        for (int s = first; s <= last; ++s) {
            const double overlap = std::min(end, s + 1.0) - std::max(start, double(s));
            if (overlap > 0)
                result[size_t(t)].push_back({s, float(overlap / span)});
        }
    }
    return result;
}

} // namespace

QImage AreaAverageScaler::scale(const QImage &source, const QSize &size)
{
    if (source.isNull() || size.width() <= 0 || size.height() <= 0)
        return QImage();
    const QImage::Format format
        = source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage pixels = source.convertToFormat(format);
    QImage target(size, format);
    if (pixels.isNull() || target.isNull())
        return QImage();

    const int tw = size.width();
    const int th = size.height();
    const auto columns = contributions(pixels.width(), tw);
    // Which target rows each source row feeds, with what weight.
    std::vector<std::vector<Contribution>> rowTargets(size_t(pixels.height()));
    const auto rows = contributions(pixels.height(), th);
    for (int t = 0; t < th; ++t) {
        for (const Contribution &c : rows[size_t(t)])
            rowTargets[size_t(c.index)].push_back({t, c.weight});
    }

    std::vector<float> sums(size_t(tw) * size_t(th) * 4, 0.0f);
    std::vector<float> reduced(size_t(tw) * 4);
    for (int y = 0; y < pixels.height(); ++y) {
        if (rowTargets[size_t(y)].empty())
            continue;
        const uchar *line = pixels.constScanLine(y);
        for (int t = 0; t < tw; ++t) {
            float acc[4] = {};
            for (const Contribution &c : columns[size_t(t)]) {
                const uchar *p = line + size_t(c.index) * 4;
                for (int k = 0; k < 4; ++k)
                    acc[k] += p[k] * c.weight;
            }
            std::copy(acc, acc + 4, reduced.begin() + size_t(t) * 4);
        }
        for (const Contribution &targetRow : rowTargets[size_t(y)]) {
            float *sum = sums.data() + size_t(targetRow.index) * size_t(tw) * 4;
            for (size_t i = 0; i < reduced.size(); ++i)
                sum[i] += reduced[i] * targetRow.weight;
        }
    }
    for (int y = 0; y < th; ++y) {
        uchar *out = target.scanLine(y);
        const float *sum = sums.data() + size_t(y) * size_t(tw) * 4;
        for (int i = 0; i < tw * 4; ++i)
            out[i] = uchar(std::clamp(int(std::lround(sum[i])), 0, 255));
    }
    if (format == QImage::Format_RGB32) {
        for (int y = 0; y < th; ++y) {
            auto *line = reinterpret_cast<QRgb *>(target.scanLine(y));
            for (int x = 0; x < tw; ++x)
                line[x] |= 0xFF000000u;
        }
    }
    return target;
}

} // namespace orvella
