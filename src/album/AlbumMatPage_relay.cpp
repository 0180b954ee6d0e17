/*
 * Swaps a side's layout and puts its images back into the new openings in order. resetMatLayout
 * unbooks the old prints, installs the layout and hands over to replaceMatImages, which empties
 * the openings and fills them one by one. That pass can stop at an image for a question; it then
 * drops its bookings and is later run again from the first opening, with the answers in its
 * values. The list of images and the kept crop masks come from the first run and serve the later
 * ones.
 */
#include "album/AlbumMatPage.h"

#include "album/AlbumSidePlacing.h"

#include "album/BuildAlbum.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"

// Changing a side's layout and re-laying its images into the openings.

namespace orvella {

namespace {

// The table entry of an image being added while the layout changes; the re-lay offers it an
// opening in the table's order.
const QString &addedImageLocation()
{
    static const QString location = QStringLiteral("AddThisData");
    return location;
}

} // namespace

void AlbumMatPage::resetMatLayout(const AlbumMatLayout &matLayout,
                                  const QString &layoutId,
                                  const std::shared_ptr<ImageData> &image)
{
    // Asked before anything is changed, so Cancel leaves the side as it was. Only this side's
    // openings are looked at here.
    if (image && !m_openings.lastLocationOf(image).isNull()) {
        const QString message = QStringLiteral("<html><p>Image: ") + image->getName().toHtmlEscaped()
                                + QStringLiteral(" </p><p> has already been used in this album. Press OK to "
                                                 "continue </p><p>adding this image, ")
                                + QStringLiteral("or Cancel if you do not wish to add it.</p></html>");
        if (!AlbumSideQuestions::askDuplicate(message))
            return;
    }
    // A two-page mat pairs this side with its spread partner. The strip clears this side first,
    // which takes its prints out of the order, and books them again in the panorama.
    if (!layoutId.isEmpty() && m_identity.getBuildAlbum()
        && m_identity.getBuildAlbum()->getAlbumCompany().getModelSizeMatAttribute(layoutId,
                                                                                  QStringLiteral("Pages"))
               == QLatin1String("2")) {
        // An image dropped from another side stays where it is: the panorama takes new sides.
        m_pendingDrop.reset();
        if (BuildAlbum *strip = AlbumSidePlacing::album(*this))
            strip->addPanorama(*this, layoutId, matLayout, image);
        return;
    }
    // Unbooking finds each print by the opening sizes and mat in force, so it has to come before
    // the new layout replaces them.
    removeAllOrders();
    setupLayout(matLayout);
    setMatLayoutID(layoutId);
    // The side's own images are accepted in advance, since the album may still report them as
    // used. The added image enters the table only after this list is built, so replaceMatImages
    // can still ask about it.
    AlbumPlacing::ReplaceValues values;
    for (const auto &[location, placed] : m_openings.getImageTable()) {
        if (placed)
            values.acceptedDuplicates.append(placed);
    }
    if (image)
        m_openings.getImageTable()[addedImageLocation()] = image;
    replaceMatImages(values);
    if (BuildAlbum *strip = AlbumSidePlacing::album(*this)) {
        for (const auto &[location, placed] : m_openings.getImageTable())
            strip->updateImageEditorCropSets(placed, getCropSet(location));
    }
    repaint();
    savePage();
}

void AlbumMatPage::clearMatLayout()
{
    changeCursor(3);
    // Emptied first, so that the reset has no images to lay again; saving is left to
    // resetMatLayout.
    removeAllImages(false);
    resetMatLayout(AlbumMatLayout(), QString());
    repaint();
    changeCursor(0);
}

void AlbumMatPage::replaceMatImages(const AlbumPlacing::ReplaceValues &given)
{
    BuildAlbum *strip = AlbumSidePlacing::album(*this);
    if (!strip)
        return;
    AlbumPlacing::ReplaceValues values = given;
    // Only the first run lists the images and copies their masks. A resumed run finds the openings
    // partly filled and must work from the list it was given.
    if (!values.toPlace) {
        if (m_openings.getImageTable().empty() && !m_pendingDrop)
            return;
        AlbumPlacing::ImageList images;
        for (const auto &[location, image] : m_openings.getImageTable()) {
            if (image)
                images.append(image);
        }
        m_keptCrops.clear();
        for (auto it = m_openings.getCropSetTable().cbegin(); it != m_openings.getCropSetTable().cend();
             ++it) {
            const auto placed = m_openings.getImageTable().find(it.key());
            const std::shared_ptr<CropSet> crop = placed != m_openings.getImageTable().end() && placed->second
                                                      ? placed->second->getCropSet(it.value())
                                                      : nullptr;
            if (!crop)
                continue;
            // removeAllCropSets below takes the original masks and their orders away, so services
            // and mask are copied beforehand.
            AlbumSidePlacing::KeptCrop kept = AlbumSidePlacing::keepServices(*this, *placed->second, *crop);
            kept.crop = crop->cloneCropSet();
            m_keptCrops[placed->second.get()] = kept;
        }
        values.toPlace = images;
    }
    // Needs the image table to find the image behind each mask, so the table is cleared after it.
    removeAllCropSets();
    m_openings.getImageTable().clear();
    m_openings.getImageRectangles().clear();

    const QStringList locations = AlbumSidePlacing::relayLocations(*this);
    // Image k goes to opening k, and a skipped image still uses up its position. With five images
    // and three openings, the last two are not laid.
    for (qsizetype k = 0; k < locations.size() && k < values.toPlace->size(); ++k) {
        const std::shared_ptr<ImageData> image = values.toPlace->at(k);
        if (!image || values.toSkip.contains(image))
            continue;
        const QString &location = locations.at(k);
        const QString albumSize = getOpeningSizes().value(location);
        QString orderSize
            = strip->getOrderSize(albumSize, m_identity.getMatID(), location, image->getID(), false);
        if (orderSize == QLatin1String("AlreadyInAlbum")) {
            if (!values.acceptedDuplicates.contains(image)) {
                // The next run starts at the first opening, so bookings left standing would be
                // counted twice.
                removeAllOrders();
                showReplaceMatImageDuplicates(values, image);
                return;
            }
            orderSize = strip->getOrderSize(albumSize, m_identity.getMatID(), location, image->getID(), true);
        }
        if (orderSize.isNull()) {
            // What this re-lay booked so far is booked again when it resumes.
            removeAllOrders();
            const std::weak_ptr<AlbumMatPage> self = AlbumSidePlacing::weakSelf(*this);
            AlbumPlacing::ReplaceValues skipping = values;
            skipping.toSkip.append(image);
            // The first callback resumes with the same values, so the order size is looked up
            // again; the second resumes with the image on the skip list.
            AlbumSidePlacing::askOrderSize(
                *this,
                location,
                image,
                QStringLiteral("ReplaceImages"),
                [self, values] {
                    if (const std::shared_ptr<AlbumMatPage> side = self.lock())
                        side->replaceMatImages(values);
                },
                [self, skipping] {
                    if (const std::shared_ptr<AlbumMatPage> side = self.lock())
                        side->replaceMatImages(skipping);
                });
            return;
        }
        const auto kept = m_keptCrops.find(image.get());
        std::shared_ptr<CropSet> crop;
        // The kept crop mask is named for the opening before the image goes in: a panorama's other
        // half then adopts it instead of making one of its own.
        if (kept != m_keptCrops.end() && kept->second.crop) {
            crop = createCropSet(*image, location, kept->second.crop.get(), true);
            addCropSet(crop, *image, location);
        }
        addImageData(location, image);
        if (crop) {
            setImageDimensions(location, image, crop);
        } else if (kept == m_keptCrops.end() || !kept->second.crop) {
            setImageDimensions(location, image);
            crop = getCropSet(location);
        }
        const std::shared_ptr<ImageSize> labSize = AlbumSidePlacing::labSizeFor(*this, orderSize);
        if (crop && kept != m_keptCrops.end())
            AlbumSidePlacing::restoreServices(*this, *image, *crop, kept->second, labSize.get());
        if (labSize && !values.acceptedAtLowResolution.contains(image)
            && !checkImageResolution(crop.get(), labSize.get(), image->loadDefaultHighResDim(), *image)) {
            removeAllOrders();
            // The image stays in its opening, because the warning is only asked if it still finds
            // it there.
            showReplceImgResolutionWarning(values, location, image, orderSize);
            return;
        }
        // The dimensions are set again because the mask has changed size, and the booking follows
        // so that it sees the final mask.
        if (crop && labSize && values.setToMinimum.contains(image)) {
            AlbumSideQuestions::setMinimumSize(*crop, *image, *labSize);
            setImageDimensions(location, image, crop);
        }
        updateOrderQty(image, orderSize, 1, location);
        strip->updateImageEditorCropSets(image, crop);
    }

    // The early returns above leave the pending drop in place for the resumed run. It is taken out
    // of the member before processImageFromOtherMat, so a re-lay started from there cannot handle
    // it twice.
    if (m_pendingDrop) {
        const PendingDrop pending = *m_pendingDrop;
        m_pendingDrop.reset();
        QString free;
        for (const QString &location : locations) {
            if (m_openings.getImageTable().find(location) == m_openings.getImageTable().end()) {
                free = location;
                break;
            }
        }
        if (free.isNull())
            showCouldNotMoveImage();
        else
            processImageFromOtherMat(pending.image, free, pending.sourceMatId);
    }
    // Reached only when no question is left open; a stopped run still needs the kept masks.
    m_keptCrops.clear();
    repaint();
    savePage();
}

} // namespace orvella
