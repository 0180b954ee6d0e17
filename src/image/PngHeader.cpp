#include "image/PngHeader.h"

#include "image/CodingFloor.h"

#include <QByteArray>
#include <QSize>

#include <algorithm>

namespace orvella {

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1A\n";
constexpr qsizetype kPngSignatureBytes = 8;
constexpr qsizetype kPngChunkHeadBytes = 8; // length, type
constexpr qsizetype kPngChunkCrcBytes = 4;
constexpr quint32 kPngHeaderBytes = 13;
constexpr quint32 kLargestPngSide = 0x7FFFFFFF;

quint32 pngBigEndian32(const QByteArray &bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16
           | quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3]));
}

// The samples of a pixel of that colour type; 0 for a type PNG does not have.
int pngChannels(int colourType)
{
    switch (colourType) {
    case 0: // grey
    case 3: // palette
        return 1;
    case 4: // grey and alpha
        return 2;
    case 2: // RGB
        return 3;
    case 6: // RGBA
        return 4;
    default:
        return 0;
    }
}

} // namespace

bool PngHeader::looksLikePng(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArray::fromRawData(kPngSignature, kPngSignatureBytes));
}

ImageStatus PngHeader::weigh(const QByteArray &bytes, const DecodeBudget &budget)
{
    const qsizetype header = kPngSignatureBytes + kPngChunkHeadBytes;
    if (!looksLikePng(bytes) || bytes.size() < header + qsizetype(kPngHeaderBytes)
        || pngBigEndian32(bytes, kPngSignatureBytes) != kPngHeaderBytes
        || bytes.mid(kPngSignatureBytes + 4, 4) != "IHDR")
        return ImageStatus();
    const quint32 width = pngBigEndian32(bytes, header);
    const quint32 height = pngBigEndian32(bytes, header + 4);
    const int depth = quint8(bytes[header + 8]);
    const int channels = pngChannels(quint8(bytes[header + 9]));
    if (width == 0 || height == 0 || width > kLargestPngSide || height > kLargestPngSide || channels == 0)
        return ImageStatus();
    const QSize declared{int(width), int(height)};
    if (!budget.allows(declared))
        return budget.refusal(declared);

    // The image data the file holds, each chunk counted up to the end of the file.
    qint64 stored = 0;
    for (qint64 at = kPngSignatureBytes; at + kPngChunkHeadBytes <= bytes.size();) {
        const qint64 length = pngBigEndian32(bytes, qsizetype(at));
        const QByteArray type = bytes.mid(qsizetype(at) + 4, 4);
        const qint64 data = at + kPngChunkHeadBytes;
        if (type == "IDAT")
            stored += std::min(length, bytes.size() - data);
        else if (type == "IEND")
            break;
        at = data + length + kPngChunkCrcBytes;
    }
    // Deflate gives the filtered rows, which hold at least the pixels' own bytes, interlaced or not.
    const qint64 pixels = qint64(width) * height;
    const qint64 decoded = pixels * depth * channels / 8;
    const qint64 floor = CodingFloor::deflate(decoded);
    if (stored < floor)
        return CodingFloor::shortfall("PNG", stored, declared, floor);
    // Qt's reader gives 16-bit files eight bytes a pixel and all others at most four.
    const qint64 needed = pixels * (depth == 16 ? 8 : 4);
    if (!budget.holds(needed))
        return budget.memoryRefusal(declared, needed);
    return ImageStatus();
}

} // namespace orvella
