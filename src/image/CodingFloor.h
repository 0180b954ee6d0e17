#pragma once

#include "image/ImageResult.h"

#include <QSize>
#include <QtGlobal>

#include <optional>

namespace orvella {

// The fewest stored bytes from which each coding the decoders read can give a picture of a
// declared size. A file that stores less cannot hold what its header declares: it is refused as
// corrupt before anything is allocated for its pixels. Each floor is the coding's own limit,
// reached only by a perfectly flat picture, so no real file falls below it; a coding with no
// such limit has none, and only the decode budget bounds it. Plain functions; any thread.
class CodingFloor
{
public:
    CodingFloor() = delete;

    // A Huffman-coded JPEG (baseline, extended or progressive) of that size, counted from its
    // first scan to the end of the file.
    static qint64 huffmanJpeg(const QSize &declared);

    // The strips or tiles of a TIFF of that libtiff compression and declared size, which decode
    // to that many bytes; none for a compression without a known limit.
    static std::optional<qint64> tiff(int compression, qint64 decodedBytes, const QSize &declared);

    // A zlib stream that inflates to that many bytes, such as a PNG's image data.
    static qint64 deflate(qint64 decodedBytes);

    // The corrupt failure of a file of that format that stores fewer bytes than its floor.
    static ImageFailure shortfall(const char *format, qint64 stored, const QSize &declared, qint64 floor);
};

} // namespace orvella
