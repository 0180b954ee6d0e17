#pragma once

#include <QByteArray>
#include <QSize>

#include <vector>

namespace orvella::test {

// Small files that declare far more pixels than they carry: a decoder that believes their
// headers spends seconds and gigabytes on them. Made in code, the same bytes on every run.

// The side of the hostile files unless a test asks for another: 900 megapixels, over the pixel
// limit.
inline constexpr QSize kHostileSize{30000, 30000};
// 249.6 megapixels, just under the default limit of 250: only the file's own bytes give it away.
inline constexpr QSize kHostileUnderLimitSize{15800, 15800};

// A baseline colour JPEG of a few hundred bytes: a 16 x 16 picture whose frame header is patched
// to the declared size.
QByteArray hostileBaselineJpeg(QSize declared = kHostileSize);

// The same as a progressive JPEG, which libjpeg decodes through coefficients for every block.
QByteArray hostileProgressiveJpeg(QSize declared = kHostileSize);

// An LZW-compressed 16-bit RGB TIFF of a few hundred bytes in one strip, whose compressed data
// ends at once: a decoder reads it through libtiff's RGBA interface, which allocates for the
// declared picture and its strip before it finds the data gone.
QByteArray hostileLzwTiff(QSize declared = kHostileSize);

// An uncompressed 8-bit RGB TIFF in one strip whose byte count claims the whole picture while
// the file holds 16 pixels of it.
QByteArray hostileRgbTiff(QSize declared = kHostileSize);

// A JPEG-compressed YCbCr TIFF in one strip, which holds the 16 x 16 baseline JPEG patched to the
// declared size.
QByteArray hostileJpegTiff(QSize declared = kHostileSize);

// An 8-bit RGB PNG whose header declares the size and whose one image data chunk holds a 16 x 16
// picture's.
QByteArray hostilePng(QSize declared = kHostileSize);

struct HostileImage
{
    const char *name; // with the ending the program knows the format by
    QByteArray bytes;
};

// Every hostile file above, declaring that size.
std::vector<HostileImage> hostileImages(QSize declared);

// A 64 x 64 grey progressive JPEG of that many scans (2 to 127): its DC scan, a first scan of
// each AC coefficient's high bits, then as many refinement scans as are left. Each scan is
// small; a file of many costs a pass over the picture each.
QByteArray manyScanJpeg(int scans);

// The first half of a JPEG with the end-of-image marker appended: cut short, but ending as a
// complete file does.
QByteArray halfJpegWithEndMarker(const QByteArray &jpeg);

// Their honest counterparts: flat pictures as small as their encoders make them, which must
// still decode. Each is a mid grey.

enum class FlatJpegColour {
    Grey,       // one component
    Subsampled, // YCbCr 4:2:0, as cameras write
    Full,       // YCbCr 4:4:4
};

// A JPEG with optimised Huffman tables, baseline or progressive (libjpeg's simple progression).
QByteArray flatJpeg(QSize size, FlatJpegColour colour, bool progressive);

// An RGB TIFF of 8 or 16 bits a sample in one strip, compressed with that libtiff compression
// (deflate at its best level).
QByteArray flatTiff(QSize size, int bitsPerSample, int compression);

} // namespace orvella::test
