/*
 * Carries an image and its crop mask into, between and out of the openings of an album side, and
 * keeps the services booked on the mask from being lost on the way. Booked services are found by
 * image and crop id, so a caller reads them with keepServices while the old mask is known, and
 * restoreServices books them again under the new mask's id. placeWithTemplate joins these steps
 * for one opening. The class has no state: the side, its strip and the strip's current order hold
 * the data.
 */
#include "album/AlbumSidePlacing.h"

#include "album/AlbumMatPage.h"
#include "album/AlbumPlacing.h"
#include "album/AlbumViews.h"
#include "album/BuildAlbum.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/Order.h"

namespace orvella {

// The cast gives null both for a side without a strip and for a strip of another class, so callers
// test the result before they use it.
BuildAlbum *AlbumSidePlacing::album(const AlbumMatPage &side)
{
    return dynamic_cast<BuildAlbum *>(side.getBuildAlbum());
}

std::weak_ptr<AlbumMatPage> AlbumSidePlacing::weakSelf(const AlbumMatPage &side)
{
    const BuildAlbum *strip = album(side);
    if (!strip)
        return {};
    // The mat id alone does not prove identity: the strip may hold a different object under the
    // same id. Comparing the addresses keeps a later resume from working on that other side; a
    // side not yet in the list gives an empty pointer too.
    const std::shared_ptr<AlbumMatPage> self = strip->findMat(side.getMatID());
    return self.get() == &side ? self : std::shared_ptr<AlbumMatPage>();
}

std::shared_ptr<ImageSize> AlbumSidePlacing::labSizeFor(const AlbumMatPage &side, const QString &orderSize)
{
    const BuildAlbum *strip = album(side);
    if (!strip || orderSize.isEmpty())
        return nullptr;
    // The size as written wins; the inverse is tried only when the strip has no entry under that
    // name.
    if (std::shared_ptr<ImageSize> size = strip->getAvailableSizes().value(orderSize))
        return size;
    const QString inverse = BuildAlbum::getSizeInverse(orderSize);
    return inverse.isNull() ? nullptr : strip->getAvailableSizes().value(inverse);
}

// Fills just the two service strings; the crop member stays null here. Without a current order
// both strings stay empty, and restoreServices then books nothing.
AlbumSidePlacing::KeptCrop
AlbumSidePlacing::keepServices(const AlbumMatPage &side, const ImageData &image, const CropSet &crop)
{
    KeptCrop kept;
    const BuildAlbum *strip = album(side);
    const Order *order = strip ? strip->getOrder() : nullptr;
    if (!order)
        return kept;
    const QString cropId = QString::number(crop.getId());
    // The key is the image id with the crop id appended and no separator: image "A" with crop 12
    // gives "A12". restoreServices has to build it the same way.
    kept.labImageService = order->getLabImageService(image.getID() + cropId);
    kept.printLevelServices = order->getAllCropSetsPrintLevelServices(image.getID(), cropId);
    return kept;
}

// Books under the id of the crop passed in, which is the new mask, not the one the services were
// read from. Bookings under the old id are left as they are.
void AlbumSidePlacing::restoreServices(const AlbumMatPage &side,
                                       const ImageData &image,
                                       const CropSet &crop,
                                       const KeptCrop &kept,
                                       const ImageSize *labSize)
{
    const BuildAlbum *strip = album(side);
    Order *order = strip ? strip->getOrder() : nullptr;
    if (!order)
        return;
    const QString cropId = QString::number(crop.getId());
    if (!kept.labImageService.isEmpty())
        order->addLabImageServices(image.getID() + cropId, kept.labImageService);
    // The print-level services belong to the print booked at the opening's lab size.
    if (!kept.printLevelServices.isEmpty() && labSize)
        order->addPrintLevelServices(image.getID(), cropId, labSize->getID(), kept.printLevelServices);
}

std::shared_ptr<CropSet> AlbumSidePlacing::placeWithTemplate(AlbumMatPage &side,
                                                             const QString &locationId,
                                                             const std::shared_ptr<ImageData> &image,
                                                             const CropSet *templateCrop,
                                                             const KeptCrop &services,
                                                             const ImageSize *labSize,
                                                             bool setToMinimum)
{
    const std::shared_ptr<CropSet> crop = side.createCropSet(*image, locationId, templateCrop, true);
    // Without a crop mask the image still goes into the opening, but no services, mask or
    // rectangle follow. The null result tells the caller that the image is placed uncut.
    if (!crop) {
        side.addImageData(locationId, image);
        return nullptr;
    }
    restoreServices(side, *image, *crop, services, labSize);
    if (setToMinimum && labSize)
        AlbumSideQuestions::setMinimumSize(*crop, *image, *labSize);
    // Named for the opening before the image goes in, so that a panorama's other half adopts it.
    side.addCropSet(crop, *image, locationId);
    side.addImageData(locationId, image);
    // Comes last because it takes the opening, the image and the finished mask together; the
    // minimum size, when asked for, has already changed the crop by now.
    side.setImageDimensions(locationId, image, crop);
    return crop;
}

void AlbumSidePlacing::askOrderSize(const AlbumMatPage &side,
                                    const QString &locationId,
                                    const std::shared_ptr<ImageData> &image,
                                    const QString &action,
                                    std::function<void()> resume,
                                    std::function<void()> cancel)
{
    AlbumViews *views = AlbumViews::get();
    // Without installed views neither resume nor cancel runs, so a caller must not count on one of
    // them being called.
    if (!views)
        return;
    OrderSizeQuestion question;
    question.strip = album(side);
    question.albumSize = side.getOpeningSizes().value(locationId);
    question.image = image;
    question.locationId = locationId;
    question.matId = side.getMatID();
    question.action = action;
    question.resume = std::move(resume);
    // An empty std::function throws when it is called, so a missing cancel is replaced by one that
    // does nothing.
    question.cancel = cancel ? std::move(cancel) : [] {
    };
    views->askOrderSize(question);
}

QStringList AlbumSidePlacing::relayLocations(const AlbumMatPage &side)
{
    QStringList locations;
    for (const QString &location : side.getLocationIDs()) {
        // A location without an opening shape is left out, and the order of getLocationIDs is
        // kept.
        if (side.getOpeningShapes().contains(location))
            locations.append(location);
    }
    return locations;
}

void AlbumSidePlacing::dropUnbookedImage(AlbumMatPage &side, const QString &locationId)
{
    const std::shared_ptr<ImageData> image = side.removeImageData(locationId);
    // The mask is removed by way of the image it cuts. With no image in the opening there is just
    // the table entry to drop, which keeps the crop table from naming an empty opening.
    if (image)
        side.removeCropSet(locationId, image);
    else
        side.getCropSetTable().remove(locationId);
    side.getImageRectangles().remove(locationId);
    BuildAlbum *strip = album(side);
    // The in-album mark goes only when the strip's orders no longer list the image id, since the
    // same image may fill another opening.
    if (image && strip && !strip->orders().getImagesInAlbum().contains(image->getID())) {
        image->setInAlbum(false);
        strip->display().repaintImageViews();
    }
}

void AlbumSidePlacing::listenTo(AlbumMatPage &side, CropSet &crop)
{
    if (side.getBuildAlbum() && side.getBuildAlbum()->isOrderCheck())
        crop.addListener(&side);
}

} // namespace orvella
