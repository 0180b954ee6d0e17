#include "image/CodingFloor.h"

#include <QString>

#include <tiff.h>

namespace orvella {

namespace {

// Huffman-coded JPEG: every 8 x 8 block of every component is coded, and a block costs at least
// one bit (its DC code, which a progressive file's first DC scan sends alone; a sequential file
// adds at least one more for the end of block). The most finely sampled component has a block
// for each 8 x 8 pixels. A flat grey 24-megapixel file with optimised tables, the smallest an
// encoder writes, holds two bits a block: 94 KB against a floor of 47 KB.
constexpr qint64 kJpegPixelsPerBlockSide = 8;
constexpr qint64 kJpegBlocksPerStoredByte = 8;

// LZW (TIFF): every code takes at least 9 bits and stands for at most 4096 bytes, the size of its
// table. Real encoders reach about 1,360:1 on a flat picture, since they clear the table when it
// fills.
constexpr qint64 kLzwDecodedBytesPerCode = 4096;
constexpr qint64 kLzwBitsPerCode = 9;

// Deflate (TIFF, PNG): a match gives at most 258 bytes for at least two bits, one for its length
// and one for its distance: at most 1,032:1, which zlib's best level nearly reaches on zeros.
constexpr qint64 kDeflateDecodedBytesPerStoredByte = 1032;

// PackBits (TIFF): a run of at most 128 bytes takes two.
constexpr qint64 kPackBitsDecodedBytesPerStoredByte = 64;

} // namespace

qint64 CodingFloor::huffmanJpeg(const QSize &declared)
{
    const qint64 across = (qint64(declared.width()) + kJpegPixelsPerBlockSide - 1) / kJpegPixelsPerBlockSide;
    const qint64 down = (qint64(declared.height()) + kJpegPixelsPerBlockSide - 1) / kJpegPixelsPerBlockSide;
    return (across * down + kJpegBlocksPerStoredByte - 1) / kJpegBlocksPerStoredByte;
}

std::optional<qint64> CodingFloor::tiff(int compression, qint64 decodedBytes, const QSize &declared)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return decodedBytes;
    case COMPRESSION_LZW:
        return decodedBytes / (kLzwDecodedBytesPerCode * 8) * kLzwBitsPerCode;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return deflate(decodedBytes);
    case COMPRESSION_PACKBITS:
        return decodedBytes / kPackBitsDecodedBytesPerStoredByte;
    case COMPRESSION_JPEG:
        return huffmanJpeg(declared);
    default:
        return std::nullopt;
    }
}

qint64 CodingFloor::deflate(qint64 decodedBytes)
{
    return decodedBytes / kDeflateDecodedBytesPerStoredByte;
}

ImageFailure CodingFloor::shortfall(const char *format, qint64 stored, const QSize &declared, qint64 floor)
{
    return ImageFailure::corrupt(
        QStringLiteral("%1 bytes of %2 image data cannot hold the %3 x %4 pixels the "
                       "file declares, which need at least %5 bytes")
            .arg(stored)
            .arg(QLatin1String(format))
            .arg(declared.width())
            .arg(declared.height())
            .arg(floor));
}

} // namespace orvella
