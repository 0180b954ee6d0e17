#pragma once

#include <QImage>

#include <cstdlib>

namespace orvella::test {

// The mean difference of two pictures of one size over their red, green and blue channels, from
// 0 (the same) to 255; -1 when their sizes differ.
inline double meanChannelDifference(const QImage &first, const QImage &second)
{
    if (first.size() != second.size() || first.isNull())
        return -1.0;
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    qint64 difference = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            difference += std::abs(qRed(left[x]) - qRed(right[x])) + std::abs(qGreen(left[x]) - qGreen(right[x]))
                          + std::abs(qBlue(left[x]) - qBlue(right[x]));
    }
    return double(difference) / (3.0 * a.width() * a.height());
}

} // namespace orvella::test
