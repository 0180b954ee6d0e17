#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QPainter;

namespace orvella {

class AlbumMat;
class CropSet;
class ImageData;

// The picture drawn in a filled opening of an album page side before it is scaled into the
// image rectangle: the image's thumbnail in the crop's look, turned upright as a rotated crop
// asks; and the colour an empty or highlighted opening is filled with. Serves the sides (AlbumMatPage) and
// their full-screen clones. Any thread that may read the image's pictures.
class AlbumOpeningPicture
{
public:
    AlbumOpeningPicture() = delete;

    // The thumbnail in the crop's look (black and white, sepia or colour).
    static QImage thumbnailPicture(ImageData &image, const CropSet *crop);
    // The picture turned upright as the rotated crop asks; unchanged for an unrotated one.
    static QImage uprightPicture(const QImage &picture, ImageData &image, const CropSet *crop);
    // Fills the side's opening, turned as its layout turns it.
    static void
    fillOpening(QPainter &painter, const AlbumMat &side, const QString &locationId, const QColor &colour);
};

} // namespace orvella
