/*
 * Empties openings and keeps the album's print counts in step. A removal runs in a fixed order:
 * the print is unbooked while image and mask are still in the tables, then the image entry goes,
 * then the mask, then the rectangle. The order matters because updateOrderQty finds the mask
 * through the opening and books or unbooks nothing once the mask has gone.
 */
#include "album/AlbumMatPage.h"

#include "album/AlbumSidePlacing.h"

#include "album/BuildAlbum.h"
#include "base/Console.h"
#include "image/ImageData.h"
#include "order/Order.h"

// Taking images out of openings, their crop masks, and booking the openings' prints.

namespace orvella {

void AlbumMatPage::removeImage(const QPointF &point)
{
    changeCursor(3);
    const QString location = overShape(point);
    if (!location.isNull() && m_openings.getImageTable().find(location) != m_openings.getImageTable().end()) {
        removeImage(location, true, point);
        repaint();
    }
    changeCursor(0);
}

void AlbumMatPage::removeImage(const QString &locationId, bool save, std::optional<QPointF>)
{
    BuildAlbum *strip = AlbumSidePlacing::album(*this);
    const auto placed = m_openings.getImageTable().find(locationId);
    const std::shared_ptr<ImageData> image
        = placed != m_openings.getImageTable().end() ? placed->second : nullptr;
    const QString orderSize
        = strip ? strip->getOrderSize(getOpeningSizes().value(locationId), m_identity.getMatID(), locationId)
                : QString();
    if (image && !orderSize.isNull())
        updateOrderQty(image, orderSize, -1, locationId);
    else if (image && strip)
        // Without an order size nothing is unbooked, but the album still counts the placement
        // out, so that the image's mark and the duplicate check forget it.
        strip->updateImagesInAlbum(image, -1);
    removeImageData(locationId);
    // The table entry is gone by now, so the image is handed over from the pointer taken above.
    if (image)
        removeCropSet(locationId, image);
    m_openings.getImageRectangles().remove(locationId);
    if (save)
        savePage();
}

std::shared_ptr<ImageData> AlbumMatPage::removeImageData(const QString &locationId)
{
    const auto placed = m_openings.getImageTable().find(locationId);
    if (placed == m_openings.getImageTable().end())
        return nullptr;
    // Copied before the erase, which invalidates the iterator.
    std::shared_ptr<ImageData> image = placed->second;
    m_openings.getImageTable().erase(placed);
    return image;
}

void AlbumMatPage::removeAllImages(bool save)
{
    // Iterates over a copy, since removeImage erases from the table; the page is saved once at the
    // end instead of per image.
    const ImageTable images = m_openings.getImageTable();
    for (const auto &[location, image] : images)
        removeImage(location, false);
    if (save)
        savePage();
}

// Passes no order size, so each opening's size is looked up. Images and masks stay where they are,
// which lets a re-lay unbook first and clear later.
void AlbumMatPage::removeAllOrders()
{
    for (const auto &[location, image] : m_openings.getImageTable())
        updateOrderQty(image, -1, location);
}

void AlbumMatPage::removeCropSet(const QString &locationId, const std::shared_ptr<ImageData> &image)
{
    const auto id = m_openings.getCropSetTable().constFind(locationId);
    // The side stores only the mask's id, and the image turns it into the mask. The entry is
    // removed below even if the image has no such mask, so the opening does not keep a stale id.
    const std::shared_ptr<CropSet> crop
        = id != m_openings.getCropSetTable().cend() && image ? image->getCropSet(*id) : nullptr;
    m_openings.getCropSetTable().remove(locationId);
    if (!crop) {
        Console::errorLog(QStringLiteral("ERROR: Didn't find crop set to remove image."));
        return;
    }
    // The side stops listening first, so it is not notified while the order and the image let go
    // of the mask.
    crop->removeListener(this);
    BuildAlbum *strip = AlbumSidePlacing::album(*this);
    if (Order *order = strip ? strip->getOrder() : nullptr)
        order->removeCropsOrders(*image, *crop);
    image->removeCropSet(crop);
    if (strip)
        strip->updateImageEditorCropSets(image);
}

// Has to run while the images are still in their table; an opening without one loses its id and
// logs an error, but no mask is removed.
void AlbumMatPage::removeAllCropSets()
{
    const QMap<QString, qint64> crops = m_openings.getCropSetTable();
    for (auto it = crops.cbegin(); it != crops.cend(); ++it) {
        const auto placed = m_openings.getImageTable().find(it.key());
        removeCropSet(it.key(), placed != m_openings.getImageTable().end() ? placed->second : nullptr);
    }
    m_openings.getCropSetTable().clear();
}

void AlbumMatPage::updateOrderQty(const std::shared_ptr<ImageData> &image,
                                  int quantityChange,
                                  const QString &locationId)
{
    if (quantityChange == 0 || locationId.isNull())
        return;
    updateOrderQty(image, QString(), quantityChange, locationId);
}

void AlbumMatPage::updateOrderQty(const std::shared_ptr<ImageData> &image,
                                  const QString &orderSize,
                                  int quantityChange,
                                  const QString &locationId)
{
    BuildAlbum *strip = AlbumSidePlacing::album(*this);
    if (!strip)
        return;
    const QString albumSize = getOpeningSizes().value(locationId);
    // A null size is looked up for the opening, while a re-lay passes the size it has already
    // settled.
    const QString size
        = orderSize.isNull() ? strip->getOrderSize(albumSize, m_identity.getMatID(), locationId) : orderSize;
    std::shared_ptr<ImageData> placed = image;
    // A null image stands for whatever the opening holds.
    if (!placed) {
        const auto entry = m_openings.getImageTable().find(locationId);
        placed = entry != m_openings.getImageTable().end() ? entry->second : nullptr;
    }
    const std::shared_ptr<CropSet> crop = placed ? getCropSet(locationId) : nullptr;
    if (!size.isNull() && crop)
        strip->updateOrderQty(
            placed, size, quantityChange, m_identity.getMatID(), locationId, crop, albumSize);
}

// Sends each image with its opening's current mask to the strip; no quantities change here.
void AlbumMatPage::updateAllImagesInTheEditOrder()
{
    BuildAlbum *strip = AlbumSidePlacing::album(*this);
    if (!strip)
        return;
    for (const auto &[location, image] : m_openings.getImageTable())
        strip->updateImageEditorCropSets(image, getCropSet(location));
}

} // namespace orvella
