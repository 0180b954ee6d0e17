/*
 * Maps a picture's colours through the three rows in a single pass over a private copy, with one
 * loop for three-byte pixels and one for 32-bit pixels.
 */
#include "image/LookupTable.h"

namespace orvella {

QImage LookupTable::apply(const QImage &image) const
{
    const QImage::Format format = image.format();
    const bool keepsLayout = format == QImage::Format_RGB888 || format == QImage::Format_RGB32
                             || format == QImage::Format_ARGB32;
    // Other layouts lose their alpha here, premultiplied ones included.
    QImage result = keepsLayout ? image.copy() : image.convertToFormat(QImage::Format_RGB888);
    // Null input and a failed allocation both end here as a null picture.
    if (result.isNull())
        return result;
    if (result.format() == QImage::Format_RGB888) {
        for (int y = 0; y < result.height(); ++y) {
            // Fetched anew for each row, since rows are padded to four bytes.
            uchar *p = result.scanLine(y);
            for (int x = 0; x < result.width(); ++x, p += 3) {
                p[0] = m_rows[0][p[0]];
                p[1] = m_rows[1][p[1]];
                p[2] = m_rows[2][p[2]];
            }
        }
        return result;
    }
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(m_rows[0][qRed(p)], m_rows[1][qGreen(p)], m_rows[2][qBlue(p)], qAlpha(p));
        }
    }
    return result;
}

} // namespace orvella
