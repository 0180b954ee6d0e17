#include "album/AlbumOpeningPicture.h"

#include "image/CropSet.h"
#include "image/ImageData.h"

namespace orvella {

QImage AlbumOpeningPicture::thumbnailPicture(ImageData &image, const CropSet *crop)
{
    if (crop && crop->isBlackAndWhite())
        return image.getThumbImageBW();
    if (crop && crop->isSepia())
        return image.getThumbImageSepia();
    return image.getThumbImage();
}

QImage AlbumOpeningPicture::uprightPicture(const QImage &picture, ImageData &image, const CropSet *crop)
{
    if (!crop || crop->getCropSetRotation() == 0 || picture.isNull())
        return picture;
    return crop->getCropSetARImage(picture, crop->getCropSetAspectRatio(image.loadDefaultHighResDim()));
}

} // namespace orvella
