#pragma once

#include "image/DecodeBudget.h"
#include "image/ImageResult.h"

#include <QImage>
#include <QSize>

#include <optional>

class QByteArray;
class QIODevice;

namespace orvella {

// Baseline JPEG reading and writing through libjpeg-turbo. A damaged file is a failure, never
// the end of the process: libjpeg's errors come back as ImageFailure. Stateless; every call makes
// its own codec objects, so any thread may call it.
class JpegCodec
{
public:
    // Width and height from the frame header, without decoding the pixels.
    static ImageResult<QSize> readSize(const QByteArray &bytes);

    // Decodes at scaleEighths / 8 of the full size (1 to 16) with libjpeg's DCT scaling, which
    // costs a fraction of a full decode for small scales; each side is the full side times the
    // scale, rounded up. Grey files give Format_Grayscale8, all others Format_RGB888. A file cut
    // short, or whose data ends early at a marker, is a corrupt failure, not a picture padded
    // with grey. A file whose frame declares more pixels than the budget, or whose decode (the
    // picture, and the coefficients of every block when it has more than one scan) needs more
    // memory than it, is a too-big failure; a Huffman-coded file whose data after its first scan
    // header is smaller than its picture needs (CodingFloor), or a progressive file of more
    // scans than the budget's, is corrupt. All but the last are refused before the pixels are
    // decoded, the last as its first scan too many begins.
    static ImageResult<QImage> decode(const QByteArray &bytes,
                                      int scaleEighths = 8,
                                      const DecodeBudget &budget = DecodeBudget::fromPreferences());

    // The smallest scale in eighths at which the longer side is still at least minimumLongerSide;
    // 8 when no smaller scale is.
    static int scaleEighthsFor(const QSize &fullSize, int minimumLongerSide);

    // Writes one baseline JFIF image with libjpeg's defaults. A quality (0 to 1) sets the
    // standard tables scaled for round(quality x 100); without one libjpeg's default tables
    // apply. Writes no density, comment, EXIF or ICC data. Grey images are written as one
    // component, everything else as YCbCr with alpha dropped. The device stays open.
    static ImageStatus encode(const QImage &image, QIODevice *device, std::optional<float> quality);
};

} // namespace orvella
