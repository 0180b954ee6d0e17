#pragma once

#include <QImage>

namespace orvella {

class CropSet;
class ImageData;

// The picture drawn in a filled opening of an album page side before it is scaled into the
// image rectangle: the image's thumbnail in the crop's look, turned upright as a rotated crop
// asks. Serves the sides (AlbumMatPage) and their full-screen clones. Any thread that may read
// the image's pictures.
class AlbumOpeningPicture
{
public:
    AlbumOpeningPicture() = delete;

    // The thumbnail in the crop's look (black and white, sepia or colour).
    static QImage thumbnailPicture(ImageData &image, const CropSet *crop);
    // The picture turned upright as the rotated crop asks; unchanged for an unrotated one.
    static QImage uprightPicture(const QImage &picture, ImageData &image, const CropSet *crop);
};

} // namespace orvella
