#pragma once

// A picture with detail everywhere, so the encoder and the scalers of a benchmark have real work.

#include <QImage>
#include <QSize>

namespace orvella::bench {

inline QImage patterned(const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 255, (x ^ y) & 255, (y * 5) & 255);
    }
    return picture;
}

} // namespace orvella::bench
