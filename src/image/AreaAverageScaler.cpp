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

// Scales pixels of Channels bytes each, every byte averaged on its own, into the target of the
// same layout; opaque 32-bit targets get a full alpha byte.
template<int Channels> void averageInto(const QImage &pixels, QImage &target, bool opaque)
{
    const int tw = target.width();
    const int th = target.height();
    const Contributions columns = contributions(pixels.width(), tw);
    // Which target rows each source row feeds, with what weight.
    std::vector<std::vector<Contribution>> rowTargets(size_t(pixels.height()));
    const Contributions rows = contributions(pixels.height(), th);
    for (int t = 0; t < th; ++t) {
        for (int r = rows.first[size_t(t)]; r < rows.first[size_t(t) + 1]; ++r)
            rowTargets[size_t(rows.runs[size_t(r)].index)].push_back({t, rows.runs[size_t(r)].weight});
    }

    const size_t rowValues = size_t(tw) * Channels;
    std::vector<float> sums(rowValues * size_t(th), 0.0f);
    std::vector<float> reduced(rowValues);
    for (int y = 0; y < pixels.height(); ++y) {
        if (rowTargets[size_t(y)].empty())
            continue;
        const uchar *line = pixels.constScanLine(y);
        float *out = reduced.data();
        for (int t = 0; t < tw; ++t, out += Channels) {
            float acc[Channels] = {};
            const Contribution *c = columns.runs.data() + columns.first[size_t(t)];
            const Contribution *end = columns.runs.data() + columns.first[size_t(t) + 1];
            for (; c != end; ++c) {
                const uchar *p = line + size_t(c->index) * Channels;
                for (int k = 0; k < Channels; ++k)
                    acc[k] += p[k] * c->weight;
            }
            for (int k = 0; k < Channels; ++k)
                out[k] = acc[k];
        }
        for (const Contribution &targetRow : rowTargets[size_t(y)]) {
            float *sum = sums.data() + size_t(targetRow.index) * rowValues;
            const float weight = targetRow.weight;
            for (size_t i = 0; i < rowValues; ++i)
                sum[i] += reduced[i] * weight;
        }
    }
    for (int y = 0; y < th; ++y) {
        uchar *out = target.scanLine(y);
        const float *sum = sums.data() + size_t(y) * rowValues;
        for (size_t i = 0; i < rowValues; ++i)
            out[i] = areaAverageToByte(sum[i]);
        if (opaque) {
            auto *line = reinterpret_cast<QRgb *>(out);
            for (int x = 0; x < tw; ++x)
                line[x] |= 0xFF000000u;
        }
    }
}

} // namespace

QImage AreaAverageScaler::scale(const QImage &source, const QSize &size)
{
    if (source.isNull() || size.width() <= 0 || size.height() <= 0)
        return QImage();
    // Decoded JPEGs are read as they are: a whole-picture conversion would cost a pass more, and
    // hands its parts to Qt's shared pool, which callers on many threads at once would queue on.
    if (source.format() == QImage::Format_RGB888) {
        QImage target(size, QImage::Format_RGB888);
        if (target.isNull())
            return QImage();
        averageInto<3>(source, target, false);
        return target;
    }
    const QImage::Format format
        = source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage pixels = source.convertToFormat(format);
    QImage target(size, format);
    if (pixels.isNull() || target.isNull())
        return QImage();
    averageInto<4>(pixels, target, format == QImage::Format_RGB32);
    return target;
}

} // namespace orvella
