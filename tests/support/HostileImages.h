#pragma once

#include <QByteArray>
#include <QSize>

namespace orvella::test {

// Small files that declare far more pixels than they carry: a decoder that believes their
// headers spends seconds and gigabytes on them. Made in code, the same bytes on every run.

// The side of the hostile files unless a test asks for another: 900 megapixels.
inline constexpr QSize kHostileSize{30000, 30000};

// A progressive colour JPEG of a few hundred bytes: a 16 x 16 picture whose frame header is
// patched to the declared size.
QByteArray hostileProgressiveJpeg(QSize declared = kHostileSize);

// An LZW-compressed 16-bit RGB TIFF of a few hundred bytes in one strip, whose compressed data
// ends at once: a decoder reads it through libtiff's RGBA interface, which allocates for the
// declared picture and its strip before it finds the data gone.
QByteArray hostileLzwTiff(QSize declared = kHostileSize);

// The first half of a JPEG with the end-of-image marker appended: cut short, but ending as a
// complete file does.
QByteArray halfJpegWithEndMarker(const QByteArray &jpeg);

} // namespace orvella::test
