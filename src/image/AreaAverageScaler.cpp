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
// add up to 1), target after target in one array: target t's run from first[t] to first[t + 1].
struct Contributions
{
    std::vector<int> first;
    std::vector<Contribution> runs;
};

Contributions contributions(int sourceLength, int targetLength)
{
    Contributions result;
    result.first.reserve(size_t(targetLength) + 1);
    result.runs.reserve(size_t(sourceLength) + size_t(targetLength));
    const double span = double(sourceLength) / targetLength;
    for (int t = 0; t < targetLength; ++t) {
        result.first.push_back(int(result.runs.size()));
        const double start = t * span;
        const double end = (t + 1) * span;
        const int firstSource = int(std::floor(start));
        const int last = std::min(sourceLength - 1, int(std::ceil(end)) - 1);
        for (int s = firstSource; s <= last; ++s) {
            const double overlap = std::min(end, s + 1.0) - std::max(start, double(s));
            if (overlap > 0)
                result.runs.push_back({s, float(overlap / span)});
        }
    }
    result.first.push_back(int(result.runs.size()));
    return result;
}

// A sum of non-negative terms to the nearest byte, halves up: what lround gives, without a call
// per channel (the float is exact in double, so adding a half there rounds nothing twice).
inline uchar areaAverageToByte(float sum)
{
    return uchar(std::min(int(double(sum) + 0.5), 255));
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
    const Contributions columns = contributions(pixels.width(), tw);
    // Which target rows each source row feeds, with what weight.
    std::vector<std::vector<Contribution>> rowTargets(size_t(pixels.height()));
    const Contributions rows = contributions(pixels.height(), th);
    for (int t = 0; t < th; ++t) {
        for (int r = rows.first[size_t(t)]; r < rows.first[size_t(t) + 1]; ++r)
            rowTargets[size_t(rows.runs[size_t(r)].index)].push_back({t, rows.runs[size_t(r)].weight});
    }

    std::vector<float> sums(size_t(tw) * size_t(th) * 4, 0.0f);
    std::vector<float> reduced(size_t(tw) * 4);
    for (int y = 0; y < pixels.height(); ++y) {
        if (rowTargets[size_t(y)].empty())
            continue;
        const uchar *line = pixels.constScanLine(y);
        float *out = reduced.data();
        for (int t = 0; t < tw; ++t, out += 4) {
            float acc0 = 0.0f, acc1 = 0.0f, acc2 = 0.0f, acc3 = 0.0f;
            const Contribution *c = columns.runs.data() + columns.first[size_t(t)];
            const Contribution *end = columns.runs.data() + columns.first[size_t(t) + 1];
            for (; c != end; ++c) {
                const uchar *p = line + size_t(c->index) * 4;
                acc0 += p[0] * c->weight;
                acc1 += p[1] * c->weight;
                acc2 += p[2] * c->weight;
                acc3 += p[3] * c->weight;
            }
            out[0] = acc0;
            out[1] = acc1;
            out[2] = acc2;
            out[3] = acc3;
        }
        for (const Contribution &targetRow : rowTargets[size_t(y)]) {
            float *sum = sums.data() + size_t(targetRow.index) * size_t(tw) * 4;
            const float weight = targetRow.weight;
            for (size_t i = 0; i < reduced.size(); ++i)
                sum[i] += reduced[i] * weight;
        }
    }
    const bool opaque = format == QImage::Format_RGB32;
    for (int y = 0; y < th; ++y) {
        uchar *out = target.scanLine(y);
        const float *sum = sums.data() + size_t(y) * size_t(tw) * 4;
        for (int i = 0; i < tw * 4; ++i)
            out[i] = areaAverageToByte(sum[i]);
        if (opaque) {
            auto *line = reinterpret_cast<QRgb *>(out);
            for (int x = 0; x < tw; ++x)
                line[x] |= 0xFF000000u;
        }
    }
    return target;
}

} // namespace orvella
