#pragma once

#include <QImage>

namespace orvella {

// Resizes a picture to an exact size by area averaging: each target pixel is the mean of the
// source area under it, each source pixel weighted by the part of it that lies inside. Reads the
// source row by row, so a large original costs one pass. Stateless.
class AreaAverageScaler
{
public:
    // In Format_RGB888 for Format_RGB888 pictures, Format_ARGB32_Premultiplied for other pictures
    // with alpha, Format_RGB32 otherwise; null when a side is not positive or the memory is not
    // there.
    static QImage scale(const QImage &source, const QSize &size);
};

} // namespace orvella
