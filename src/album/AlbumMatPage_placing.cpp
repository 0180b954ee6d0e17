/*
 * Brings an image from a drop into an opening and keeps the order, the page file and the views in
 * step with it. A drop ends in setImage, which switches a full side to a default mat, adds an
 * image that comes from no mat, or hands one from a mat to processImageFromOtherMat, which moves
 * it into an empty opening or swaps it with the image in a filled one. Adding, moving and swapping
 * look up the order size first; when there is none they ask for it and start again from the top.
 * Old images are removed before new ones are placed and booked.
 */
#include "album/AlbumMatPage.h"

#include "album/AlbumSidePlacing.h"

#include "album/AlbumMatPagePanorama.h"
#include "album/AlbumSideKind.h"
#include "album/AlbumViews.h"
#include "album/BuildAlbum.h"
#include "base/UiUtils.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/Order.h"
#include "project/ImageProject.h"

// Placing images in openings: drops, adding, moving and swapping.

namespace orvella {

// ---- Shared helpers of the placing operations ------------------------------------------------

void AlbumMatPage::repaint()
{
    if (m_identity.getBuildAlbum())
        m_identity.getBuildAlbum()->display().repaintPage(*this);
    updateClone();
}

void AlbumMatPage::changeCursor(int cursorType)
{
    if (BuildAlbum *strip = AlbumSidePlacing::album(*this))
        strip->changeCursor(cursorType);
}

// ---- Drops ---------------------------------------------------------------------------------

void AlbumMatPage::setImageList(const AlbumPlacing::ImageList &images, const QPointF &point)
{
    // Only the first image of the list is placed; the others are ignored.
    if (images.isEmpty() || !images.first())
        return;
    const std::shared_ptr<ImageData> &image = images.first();
    // An image in the trash is refused here, and the drag feedback is cleared here too because
    // setImage does not run.
    if (image->isTrash()) {
        AlbumSideQuestions::showRemoveFromTrash();
        dragExitNotify();
        return;
    }
    setImage(image, point, QString(), QString());
}

void AlbumMatPage::setAlbumImageDropped(const std::shared_ptr<ImageData> &image,
                                        const QPointF &point,
                                        const QString &sourceMatId,
                                        const QString &sourceLocationId)
{
    setImage(image, point, sourceMatId, sourceLocationId);
}

void AlbumMatPage::setImage(const std::shared_ptr<ImageData> &image,
                            const QPointF &point,
                            const QString &sourceMatId,
                            const QString &sourceLocationId)
{
    BuildAlbum *strip = AlbumSidePlacing::album(*this);
    if (!image || !strip)
        return;
    // A null source mat id means that the image does not come from a mat, so it cannot come from
    // this side.
    const bool fromThisSide = !sourceMatId.isNull() && sourceMatId == m_identity.getMatID();
    // A full panorama does not switch to a default mat.
    const bool full = m_openings.getImageTable().size() == size_t(getOpeningShapes().size())
                      && !dynamic_cast<const AlbumMatPagePanorama *>(this);
    // The drop missed the openings of a full side. An image dragged from this side's own openings
    // is left out, so letting it go beside them does not change the mat.
    if (full && overShape(point).isNull() && !fromThisSide) {
        const std::optional<AlbumStrip::DefaultMat> defaultMat = getDefaultMat();
        if (!defaultMat)
            return;
        // An image from a mat is kept in m_pendingDrop with its source before the layout is reset;
        // any other image is handed straight to resetMatLayout.
        if (!sourceMatId.isNull()) {
            m_pendingDrop = PendingDrop{image, sourceMatId};
            resetMatLayout(defaultMat->layout, defaultMat->matId);
        } else {
            resetMatLayout(defaultMat->layout, defaultMat->matId, image);
        }
        dragExitNotify();
        return;
    }
    if (!hasOpenings())
        return;
    QString source = sourceLocationId;
    // Without a source location the last opening holding the image is taken, so the test for a
    // drop onto its own opening below still works.
    if (fromThisSide && source.isNull())
        source = m_openings.lastLocationOf(image);
    const QString destination = overShape(point);
    if (destination.isNull())
        return;
    if (fromThisSide && destination == source) {
        m_feedback.setHighlightLocation(QString());
        repaint();
        return;
    }
    // An image dragged between two openings of this side takes this path too. It is moved or
    // swapped, and its old print leaves the order, where addImage would book a second one.
    if (!sourceMatId.isNull())
        processImageFromOtherMat(image, destination, sourceMatId, source);
    else
        addImage(image, destination);
    strip->updateImageEditorCropSets(image, getCropSet(destination));
    dragExitNotify();
}

// ---- Adding ----------------------------------------------------------------------------------

void AlbumMatPage::addImage(const std::shared_ptr<ImageData> &image,
                            const QString &locationId,
                            bool skipDuplicateCheck)
{
    BuildAlbum *strip = AlbumSidePlacing::album(*this);
    if (!image || !strip || !getOpeningShapes().contains(locationId))
        return;
    // The lookup has three outcomes: null when the size has to be asked for, "AlreadyInAlbum" when
    // the duplicate question comes first, or the size to book.
    const QString albumSize = getOpeningSizes().value(locationId);
    const QString orderSize = strip->getOrderSize(
        albumSize, m_identity.getMatID(), locationId, image->getID(), skipDuplicateCheck);
    if (orderSize.isNull()) {
        // The answer can come after the side has gone, so the callback holds a weak pointer and
        // does nothing when it no longer locks. Otherwise addImage runs again from the start and
        // repeats its checks.
        const std::weak_ptr<AlbumMatPage> self = AlbumSidePlacing::weakSelf(*this);
        AlbumSidePlacing::askOrderSize(*this,
                                       locationId,
                                       image,
                                       QStringLiteral("AddImage"),
                                       [self, image, locationId, skipDuplicateCheck] {
                                           if (const std::shared_ptr<AlbumMatPage> side = self.lock())
                                               side->addImage(image, locationId, skipDuplicateCheck);
                                       });
        return;
    }
    if (orderSize == QLatin1String("AlreadyInAlbum")) {
        const std::weak_ptr<AlbumMatPage> self = AlbumSidePlacing::weakSelf(*this);
        // OK calls addImage again with skipDuplicateCheck set, which tells getOrderSize not to
        // raise the same question a second time. Cancel leaves the openings as they are and only
        // repaints.
        UiUtils::invokeLater([self, image, locationId] {
            const std::shared_ptr<AlbumMatPage> side = self.lock();
            if (!side)
                return;
            if (AlbumSideQuestions::askDuplicate(QStringLiteral(
                    "<html><p>This image has already been used in this album. Press OK to continue </p><p>"
                    "adding the image, or Cancel if you do not wish to add this image.</p></html>")))
                side->addImage(image, locationId, true);
            else
                side->repaint();
        });
        return;
    }
    if (m_openings.getImageTable().find(locationId) != m_openings.getImageTable().end()) {
        // Looked up before removeImage, which can take the remembered order away with the print.
        // The key is the mat id followed directly by the location id: "A7" and "L2" give "A7L2".
        // The entry is put back with the new order size.
        const bool remembered = strip->getUnCorrelatedOrders().contains(m_identity.getMatID() + locationId);
        removeImage(locationId);
        if (remembered)
            strip->addUnCorrelatedOrder(orderSize, locationId, m_identity.getMatID());
    }
    addImageData(locationId, image);
    setImageDimensions(locationId, image);
    const std::shared_ptr<ImageSize> labSize = AlbumSidePlacing::labSizeFor(*this, orderSize);
    // The crop mask is fetched only after the image has been placed, as it belongs to the new
    // entry.
    const std::shared_ptr<CropSet> crop = getCropSet(locationId);
    if (labSize && crop
        && !checkImageResolution(crop.get(), labSize.get(), image->loadDefaultHighResDim(), *image)) {
        // The image is already in the opening here, but the booking, repaint and save below are
        // skipped; the warning gets the location and order size it needs to go on.
        showResolutionWarning(locationId, image, orderSize);
        return;
    }
    updateOrderQty(image, orderSize, 1, locationId);
    repaint();
    savePage();
}

// ---- Moving and swapping ---------------------------------------------------------------------

void AlbumMatPage::processImageFromOtherMat(const std::shared_ptr<ImageData> &image,
                                            const QString &destination,
                                            const QString &sourceMatId,
                                            const QString &sourceLocationId)
{
    // The second half of a panorama passes the work to the first, so the rest runs on the leading
    // side. A side without a kind leads itself.
    if (AlbumMatPage &lead = m_kind ? m_kind->leadingSide() : *this; &lead != this) {
        lead.processImageFromOtherMat(image, destination, sourceMatId, sourceLocationId);
        return;
    }
    const BuildAlbum *strip = AlbumSidePlacing::album(*this);
    std::shared_ptr<AlbumMatPage> source = strip ? strip->findMat(sourceMatId) : nullptr;
    // A panorama's halves share their images: an image leaves a panorama through its first half.
    if (source && source->m_kind && &source->m_kind->leadingSide() != source.get())
        source = strip->findMat(source->m_kind->leadingSide().getMatID());
    if (!source || !image)
        return;
    // Resolved on the source side, after a panorama's second half has been replaced by its first.
    const QString sourceLocation
        = sourceLocationId.isNull() ? source->m_openings.lastLocationOf(image) : sourceLocationId;
    if (source.get() == this && sourceLocation == destination)
        return;
    // The source opening must still hold this very image; otherwise the drag data is out of date
    // and nothing is changed.
    const auto held = source->m_openings.getImageTable().find(sourceLocation);
    if (sourceLocation.isNull() || held == source->m_openings.getImageTable().end() || held->second != image)
        return;
    const auto filled = m_openings.getImageTable().find(destination);
    if (filled != m_openings.getImageTable().end() && filled->second) {
        // Image 1 is the one coming in and location 1 is where it goes. Dropping A from opening 3
        // of side Y onto opening 1 of this side, which holds B, gives image1 A, location1 1,
        // image2 B, side2 Y and location2 3.
        AlbumPlacing::SwapValues values;
        values.location1 = destination;
        values.image1 = image;
        values.side2 = source;
        values.location2 = sourceLocation;
        values.image2 = filled->second;
        swapImageData(values);
        return;
    }
    AlbumPlacing::MoveValues values;
    values.destination = destination;
    values.image = image;
    values.source = source;
    values.sourceLocation = sourceLocation;
    moveImageData(values);
}

void AlbumMatPage::moveImageData(const AlbumPlacing::MoveValues &values)
{
    BuildAlbum *strip = AlbumSidePlacing::album(*this);
    const std::shared_ptr<AlbumMatPage> source = values.source.lock();
    const std::shared_ptr<ImageData> &image = values.image;
    if (!strip || !source || !image || !getOpeningShapes().contains(values.destination))
        return;
    // The image must still be where the move started; the album may have changed meanwhile.
    const auto held = source->m_openings.getImageTable().find(values.sourceLocation);
    // The destination must also still be empty: a move does not replace an image, and filled
    // openings go through swapImageData.
    if (held == source->m_openings.getImageTable().end() || held->second != image
        || m_openings.getImageTable().count(values.destination))
        return;
    const QString orderSize = strip->getOrderSize(
        getOpeningSizes().value(values.destination), m_identity.getMatID(), values.destination);
    if (orderSize.isNull()) {
        // The callback starts the whole move again with the same values, so the source and the
        // destination are checked afresh after the question.
        const std::weak_ptr<AlbumMatPage> self = AlbumSidePlacing::weakSelf(*this);
        AlbumSidePlacing::askOrderSize(
            *this, values.destination, image, QStringLiteral("MoveImage"), [self, values] {
                if (const std::shared_ptr<AlbumMatPage> side = self.lock())
                    side->moveImageData(values);
            });
        return;
    }
    const std::shared_ptr<ImageSize> labSize = AlbumSidePlacing::labSizeFor(*this, orderSize);
    ImageProject *project = m_identity.getBuildAlbum()->getProject();
    if (!values.skipResolutionCheck && labSize && project && project->checkRes()) {
        // The resolution is tested on a trial crop for the destination before anything is removed,
        // so on a warning the image is still in its source opening.
        const std::shared_ptr<CropSet> trial = createCropSet(*image, values.destination);
        if (!checkImageResolution(trial.get(), labSize.get(), image->loadDefaultHighResDim(), *image)) {
            showMoveImgResolutionWarning(values, orderSize);
            return;
        }
    }
    // The old crop and its services are read before the removal below, while the source opening
    // still has its entry. They serve as the template for the new crop; without an old crop an
    // empty KeptCrop is used.
    const std::shared_ptr<CropSet> oldCrop = source->getCropSet(values.sourceLocation);
    const AlbumSidePlacing::KeptCrop services
        = oldCrop ? AlbumSidePlacing::keepServices(*this, *image, *oldCrop) : AlbumSidePlacing::KeptCrop();
    // The removal takes the image's print out of the order there.
    source->removeImage(values.sourceLocation);
    source->repaint();
    const std::shared_ptr<CropSet> crop = AlbumSidePlacing::placeWithTemplate(
        *this, values.destination, image, oldCrop.get(), services, labSize.get(), values.setToMinimum);
    // Booked only now, after the removal has taken out the old print, so the move leaves the image
    // with one print for it.
    updateOrderQty(image, 1, values.destination);
    repaint();
    savePage();
    strip->updateImageEditorCropSets(image, crop);
}

void AlbumMatPage::swapImageData(const AlbumPlacing::SwapValues &values)
{
    BuildAlbum *strip = AlbumSidePlacing::album(*this);
    const std::shared_ptr<AlbumMatPage> side2 = values.side2.lock();
    const std::shared_ptr<ImageData> &image1 = values.image1;
    const std::shared_ptr<ImageData> &image2 = values.image2;
    if (!strip || !side2 || !image1 || !image2)
        return;
    // Image 1 is placed at location 2 of side 2 and image 2 at location 1 here; both must still be.
    const auto at1 = m_openings.getImageTable().find(values.location1);
    const auto at2 = side2->m_openings.getImageTable().find(values.location2);
    if (at1 == m_openings.getImageTable().end() || at1->second != image2
        || at2 == side2->m_openings.getImageTable().end() || at2->second != image1)
        return;
    // Both sizes are looked up before either side is changed, so a missing one can still be asked
    // for with the images in place.
    const QString size1 = strip->getOrderSize(
        getOpeningSizes().value(values.location1), m_identity.getMatID(), values.location1);
    const QString size2 = strip->getOrderSize(
        side2->getOpeningSizes().value(values.location2), side2->m_identity.getMatID(), values.location2);
    if (size1.isNull() || size2.isNull()) {
        // One size is asked for at a time, on the side that owns the opening. With both missing,
        // size 1 is asked for first, and the restarted swap then asks for size 2 if it is still
        // null.
        AlbumMatPage &asking = size1.isNull() ? *this : *side2;
        // The swap restarts on this side even when side 2 was asked, because location 1 in the
        // values belongs to this side.
        const std::weak_ptr<AlbumMatPage> self = AlbumSidePlacing::weakSelf(*this);
        AlbumSidePlacing::askOrderSize(asking,
                                       size1.isNull() ? values.location1 : values.location2,
                                       size1.isNull() ? image1 : image2,
                                       QStringLiteral("SwapImage"),
                                       [self, values] {
                                           if (const std::shared_ptr<AlbumMatPage> side = self.lock())
                                               side->swapImageData(values);
                                       });
        return;
    }
    const std::shared_ptr<ImageSize> lab1 = AlbumSidePlacing::labSizeFor(*this, size1);
    const std::shared_ptr<ImageSize> lab2 = AlbumSidePlacing::labSizeFor(*side2, size2);
    ImageProject *project = m_identity.getBuildAlbum()->getProject();
    const bool check = project && project->checkRes();
    // Each image is tested against the opening it is going to, not the one it leaves. The two skip
    // flags are separate, so accepting the warning for image 1 does not pass over the test of
    // image 2.
    if (check && !values.skipResolutionCheck1 && lab1) {
        const std::shared_ptr<CropSet> trial = createCropSet(*image1, values.location1);
        if (!checkImageResolution(trial.get(), lab1.get(), image1->loadDefaultHighResDim(), *image1)) {
            showSwapImgResolutionWarning(values, true, size1);
            return;
        }
    }
    if (check && !values.skipResolutionCheck2 && lab2) {
        const std::shared_ptr<CropSet> trial = side2->createCropSet(*image2, values.location2);
        if (!side2->checkImageResolution(trial.get(), lab2.get(), image2->loadDefaultHighResDim(), *image2)) {
            showSwapImgResolutionWarning(values, false, size2);
            return;
        }
    }
    // A copy taken before the removals, which can drop these entries from the strip.
    const QMap<QString, QString> remembered = strip->getUnCorrelatedOrders();
    // The numbers follow the images: old1 is the crop of image 1, which still sits at location 2
    // of side 2, and old2 is that of image 2 at location 1 here.
    const std::shared_ptr<CropSet> old1 = side2->getCropSet(values.location2);
    const std::shared_ptr<CropSet> old2 = getCropSet(values.location1);
    const AlbumSidePlacing::KeptCrop services1
        = old1 ? AlbumSidePlacing::keepServices(*this, *image1, *old1) : AlbumSidePlacing::KeptCrop();
    const AlbumSidePlacing::KeptCrop services2
        = old2 ? AlbumSidePlacing::keepServices(*this, *image2, *old2) : AlbumSidePlacing::KeptCrop();
    // Each removal takes that print out of the order.
    side2->removeImage(values.location2, false);
    // Both openings are emptied before either is filled, which is also needed when side 2 is this
    // same side. The false holds back the page save, so no page is written with the swap half
    // done.
    removeImage(values.location1, false);
    const QString key1 = m_identity.getMatID() + values.location1;
    const QString key2 = side2->m_identity.getMatID() + values.location2;
    // A remembered size belongs to the opening and not to the image: what was stored under key1
    // goes back to location 1, although image 1 now takes the place of image 2 there.
    if (remembered.contains(key1))
        strip->addUnCorrelatedOrder(remembered.value(key1), values.location1, m_identity.getMatID());
    if (remembered.contains(key2))
        strip->addUnCorrelatedOrder(remembered.value(key2), values.location2, side2->m_identity.getMatID());

    // Each image takes its own old crop, kept services and minimum setting along, with the lab
    // size of its new opening: image 2 uses old2 with lab2.
    const std::shared_ptr<CropSet> crop2 = AlbumSidePlacing::placeWithTemplate(
        *side2, values.location2, image2, old2.get(), services2, lab2.get(), values.setToMinimum2);
    const std::shared_ptr<CropSet> crop1 = AlbumSidePlacing::placeWithTemplate(
        *this, values.location1, image1, old1.get(), services1, lab1.get(), values.setToMinimum1);
    // One print is booked for each image after both have been placed, and the pages are saved
    // after that, so they are written with the finished swap.
    side2->updateOrderQty(image2, 1, values.location2);
    updateOrderQty(image1, 1, values.location1);
    side2->repaint();
    side2->savePage();
    repaint();
    savePage();
    // The editor is told last, with the crops that the placements returned, since the old ones
    // belonged to the openings the images have left.
    strip->updateImageEditorCropSets(image1, crop1);
    strip->updateImageEditorCropSets(image2, crop2);
}

} // namespace orvella
