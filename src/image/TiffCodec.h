#pragma once

#include "image/DecodeBudget.h"
#include "image/ImageResult.h"

#include <QImage>
#include <QSize>

class QByteArray;
class QString;

namespace orvella {

// TIFF reading and writing through libtiff, in memory. libtiff's messages are kept for the
// failure instead of being printed. Before anything is allocated for a directory's pixels it is
// weighed: one that declares more pixels than the decode budget, or whose decode holds more
// memory at once than the budget's, is a too-big failure; one whose strips or tiles hold fewer
// bytes in the file than their compression needs for the declared picture (CodingFloor) is
// corrupt. libtiff allocates no block above the budget's memory. Stateless; any thread may call it.
class TiffCodec
{
public:
    static bool looksLikeTiff(const QByteArray &bytes);

    // Width and height of the first directory, read from the file's header only.
    static ImageResult<QSize> readSize(const QString &path,
                                       const DecodeBudget &budget = DecodeBudget::fromPreferences());

    // The first directory's picture: Format_Grayscale8 for grey without alpha, Format_ARGB32
    // (straight alpha) when the file has an alpha channel, Format_RGB32 otherwise.
    static ImageResult<QImage> decode(const QByteArray &bytes,
                                      const DecodeBudget &budget = DecodeBudget::fromPreferences());

    // The reduced-resolution picture the file carries: the first directory itself when it is
    // marked as one, else the first directory's first sub-directory when that is an image. A
    // null picture when the file has none.
    static ImageResult<QImage> decodeThumbnail(const QByteArray &bytes,
                                               const DecodeBudget &budget = DecodeBudget::fromPreferences());

    // One uncompressed directory: 8-bit grey for grey pictures, RGB with unassociated alpha for
    // pictures with alpha, RGB otherwise.
    static ImageResult<QByteArray> encode(const QImage &image);
};

} // namespace orvella
