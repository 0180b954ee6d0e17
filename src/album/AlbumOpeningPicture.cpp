/*
 * Picks, turns and fills what an opening of an album side shows, keeping no state of its own:
 * thumbnailPicture chooses the picture and uprightPicture can then turn it, while fillOpening
 * paints a plain colour.
 */
#include "album/AlbumOpeningPicture.h"

#include "album/AlbumMat.h"

#include "image/CropSet.h"
#include "image/ImageData.h"

#include <QPainter>

namespace orvella {

QImage AlbumOpeningPicture::thumbnailPicture(ImageData &image, const CropSet *crop)
{
    // Black and white is asked first, so it wins should a crop report both looks.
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

void AlbumOpeningPicture::fillOpening(QPainter &painter,
                                      const AlbumMat &side,
                                      const QString &locationId,
                                      const QColor &colour)
{
    const auto shape = side.getOpeningShapes().constFind(locationId);
    if (shape == side.getOpeningShapes().cend())
        return;
    painter.save();
    // This changes the painter itself, so restore must follow before the caller draws on.
    side.rotateLayout(painter, locationId, shape->boundingRect());
    painter.fillPath(*shape, colour);
    painter.restore();
}

} // namespace orvella
