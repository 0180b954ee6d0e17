/*
 * Keeps a layout that spans two sides as a pair of AlbumMatPage halves. The first half builds and
 * owns the second, each holds a plain pointer to the other, and both list the same images and crop
 * set ids under the same locations. Adding, removing or re-laying images on half 2 is handed to
 * half 1, which does the work once, brings half 2 in line and has both pages saved. Openings
 * larger than the cropped thumbnail are drawn from a raster that setUpPanImage prepares for each
 * half. Drag feedback is copied from the half that received it to the other.
 */
#include "album/AlbumMatPagePanorama.h"

#include "album/AlbumMatPagePanoramaCloneFullScreen.h"
#include "album/AlbumOpeningPicture.h"
#include "album/AlbumPageFile.h"
#include "album/AlbumViews.h"
#include "album/BuildAlbum.h"
#include "base/Console.h"
#include "base/NumberText.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"

#include <QPainter>

#include <cmath>

namespace orvella {

AlbumMatPagePanorama::AlbumMatPagePanorama(AlbumStrip *strip,
                                           const QString &matId,
                                           const AlbumMatLayout &matLayout,
                                           QSize thumbSize,
                                           QSize offset,
                                           QSize albumSize,
                                           const PageRecord &pageRecord,
                                           const QColor &background,
                                           int sideNumber)
    : AlbumMatPage(static_cast<AlbumSideKind *>(this),
                   strip,
                   matLayout,
                   pageRecord.value(QStringLiteral("LayoutID")),
                   thumbSize,
                   offset,
                   albumSize,
                   background)
    , m_sideNumber(sideNumber)
{
    // With side number 2 the side stays single: no other half is made, no page id is set and no
    // image is read from the record.
    if (sideNumber == 2)
        return;
    // The other half sits one page width to the left: with a width of 300 and an offset of 300 it
    // gets offset 0. The constructor used here takes a layout id instead of a record and builds no
    // further half.
    m_ownedOpposite = std::make_unique<AlbumMatPagePanorama>(
        strip, matLayout, getMatLayoutID(), thumbSize, QSize(offset.width() - thumbSize.width(), offset.height()),
        albumSize, background, 2);
    m_opposite = m_ownedOpposite.get();
    // The link back must stand before images are set up, because each half looks up shared crop
    // sets and passes work on through it.
    m_opposite->m_opposite = this;
    m_opposite->m_identity.setMatID(pageRecord.value(QStringLiteral("OppositePageID")));
    m_identity.setMatID(matId);

    // A count that is absent or cannot be read as a number becomes zero, so the side opens without
    // images.
    const std::optional<int> count =
        NumberText::toInt(pageRecord.value(QStringLiteral("NumberOfImages")), NumberText::Whole::BlanksAround);
    ImageProject *project = strip ? strip->getProject() : nullptr;
    const bool orderCheck = strip && strip->isOrderCheck();
    bool changed = false;
    // Entries are numbered from zero and read from last to first: a count of 3 reads the suffixes
    // 2, 1 and 0. Without a project there is nothing to look images up in, and the loop does not
    // run.
    for (int i = count.value_or(0) - 1; i >= 0 && project; --i) {
        const QString number = QString::number(i);
        const QString location = pageRecord.value(QStringLiteral("LocationID") + number);
        const std::shared_ptr<ImageData> image =
            project->getImageData(pageRecord.value(QStringLiteral("MatImageName") + number));
        // An image the project does not have is passed over without setting changed, so on its own
        // it does not cause the pages to be saved below.
        if (!image)
            continue;
        const std::optional<qint64> cropId =
            NumberText::toLong(pageRecord.value(QStringLiteral("CropSetID") + number), NumberText::Whole::BlanksAround);
        const std::shared_ptr<CropSet> crop = cropId ? image->getCropSet(*cropId) : nullptr;
        // An image without its crop set, or without a location, cannot be placed. It is left out
        // of both halves, and changed records that the page on disk differs from what is held
        // here.
        if (!crop || location.isEmpty()) {
            Console::log(QStringLiteral("REMOVING IMAGE FROM ALBUM BECUASE CROPSET DOES NOT EXIST !!! "
                                        "YOU MIGHT WANT TO CHECK ALBUM MAT PAGE LN ~187 "));
            changed = true;
            continue;
        }
        if (orderCheck)
            image->setInAlbum(true);
        // Both halves get the same image and crop set id and listen to the same crop set, so a
        // change to the crop reaches each of them.
        for (AlbumMatPagePanorama *side : {this, m_opposite}) {
            AlbumSidePlacing::listenTo(*side, *crop);
            side->getCropSetTable().insert(location, crop->getId());
            side->getImageTable()[location] = image;
            side->setImageDimensions(location, image, crop);
        }
        // The strip needs no null check here: the loop runs only with a project, and the project
        // came from the strip.
        strip->updateImagesInAlbum(image->getID());
        // The rasters come last because setUpPanImage gives up unless the image and its rectangle
        // are already in the tables.
        setUpPanImage(location);
        m_opposite->setUpPanImage(location);
    }
    // The dropped entries are written out only during an order check; otherwise they are just left
    // out in memory and this constructor saves nothing.
    if (changed && orderCheck) {
        savePage();
        m_opposite->savePage();
    }
}

// Makes a single half without a link or a page id. The caller sets both, which is how building the
// second half avoids building a third.
AlbumMatPagePanorama::AlbumMatPagePanorama(AlbumStrip *strip,
                                           const AlbumMatLayout &matLayout,
                                           const QString &layoutId,
                                           QSize thumbSize,
                                           QSize offset,
                                           QSize albumSize,
                                           const QColor &background,
                                           int sideNumber)
    : AlbumMatPage(static_cast<AlbumSideKind *>(this),
                   strip,
                   matLayout,
                   layoutId,
                   thumbSize,
                   offset,
                   albumSize,
                   background)
    , m_sideNumber(sideNumber)
{
}

// When the first half goes, this body clears the second half's pointer before the owned second
// half is destroyed, so that one finds no opposite and does not reach back into a half being torn
// down. When the second goes first, the first is left with a null opposite, which the other
// methods check for.
AlbumMatPagePanorama::~AlbumMatPagePanorama()
{
    if (m_opposite && m_opposite->m_opposite == this)
        m_opposite->m_opposite = nullptr;
}

// Each half is filled by its own addPanoImageData, so each gets its own rectangle, raster, repaint
// and clone update. The image views are repainted once, after both halves have marked the image as
// in the album.
void AlbumMatPagePanorama::addImageData(const QString &locationId, const std::shared_ptr<ImageData> &image)
{
    addPanoImageData(locationId, image);
    if (m_opposite)
        m_opposite->addPanoImageData(locationId, image);
    if (getBuildAlbum() && getBuildAlbum()->isOrderCheck())
        getBuildAlbum()->display().repaintImageViews();
}

void AlbumMatPagePanorama::addPanoImageData(const QString &locationId, const std::shared_ptr<ImageData> &image)
{
    if (!image)
        return;
    getImageTable()[locationId] = image;
    setImageDimensions(locationId, image);
    AlbumStrip *strip = getBuildAlbum();
    if (strip && strip->isOrderCheck())
        image->setInAlbum(true);
    // Must follow the table entry and the rectangle, which it reads, and precede the repaint, so
    // that the raster is ready for drawing.
    setUpPanImage(locationId);
    if (strip)
        strip->display().repaintPage(*this);
    updateClone();
}

// Clears one half only and leaves its crop set id in place. The callers deal with that:
// forgetOppositeCrop for the other half, removeCropSet in removeImage for this one.
void AlbumMatPagePanorama::removePanoImageData(const QString &locationId)
{
    getImageTable().erase(locationId);
    getImageRectangles().remove(locationId);
    m_displayRasters.remove(locationId);
}

// If the other half already has a crop set for this opening, that same object is returned, so both
// halves crop alike. A new one is made only when there is no other half, no id for the location,
// or no crop set behind the id.
std::shared_ptr<CropSet> AlbumMatPagePanorama::createCropSet(ImageData &image, const QString &locationId)
{
    if (m_opposite) {
        const auto id = m_opposite->getCropSetTable().constFind(locationId);
        if (id != m_opposite->getCropSetTable().cend()) {
            if (std::shared_ptr<CropSet> shared = m_opposite->getCropSet(*id, locationId))
                return shared;
        }
    }
    return AlbumMatPage::createCropSet(image, locationId);
}

void AlbumMatPagePanorama::setUpPanImage(const QString &locationId)
{
    const auto entry = getImageTable().find(locationId);
    const auto rect = getImageRectangles().constFind(locationId);
    if (entry == getImageTable().end() || !entry->second || rect == getImageRectangles().cend())
        return;
    ImageData &image = *entry->second;
    const std::shared_ptr<CropSet> crop = getCropSet(locationId);
    const QImage thumb = image.getCroppedThumbImage(crop.get());
    // A raster is made as soon as one dimension exceeds the thumbnail: an opening of 300 by 100
    // with a thumbnail of 160 by 120 gets one, because 300 is over 160. When the thumbnail covers
    // both dimensions it is good enough to draw from.
    if (rect->width() <= thumb.width() && rect->height() <= thumb.height())
        return;
    const QImage low = image.getLowResImage();
    if (low.isNull())
        return;
    // Adding a half before the floor rounds to the nearest pixel: 240.4 gives 240 and 240.5 gives
    // 241. A side that rounds to zero gives a null image, which cannot be painted on, hence the
    // check.
    QImage raster(int(std::floor(rect->width() + 0.5)), int(std::floor(rect->height() + 0.5)), low.format());
    if (raster.isNull())
        return;
    QPainter painter(&raster);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(raster.rect(), low);
    // Painting ends before the raster goes into the table, so that the stored copy can share its
    // pixels; a QImage still being painted on is copied in full.
    painter.end();
    m_displayRasters.insert(locationId, raster);
}

// The raster is kept in colour and the effect is applied on each call, so switching the crop set
// to black and white or sepia needs no new raster. Black and white wins if both are set. Without a
// raster the thumbnail is used.
QImage AlbumMatPagePanorama::getOpeningPicture(const QString &locationId, ImageData &image, const CropSet *crop)
{
    const auto raster = m_displayRasters.constFind(locationId);
    if (raster == m_displayRasters.cend())
        return AlbumOpeningPicture::thumbnailPicture(image, crop);
    if (crop && crop->isBlackAndWhite())
        return ImageUtils::toBlackAndWhite(*raster);
    if (crop && crop->isSepia())
        return ImageUtils::toSepia(*raster);
    return *raster;
}

// Half 2 names half 1 as leading. If half 1 has gone, half 2 stands for itself.
AlbumMatPage &AlbumMatPagePanorama::leadingSide()
{
    return m_sideNumber == 2 && m_opposite ? static_cast<AlbumMatPage &>(*m_opposite) : *this;
}

void AlbumMatPagePanorama::addImage(const std::shared_ptr<ImageData> &image,
                                    const QString &locationId,
                                    bool skipDuplicateCheck)
{
    // Half 1 does the placing for both, so the image is not placed and counted once for each half.
    if (m_sideNumber == 2 && m_opposite) {
        m_opposite->addImage(image, locationId, skipDuplicateCheck);
        return;
    }
    auto *strip = dynamic_cast<BuildAlbum *>(getBuildAlbum());
    if (strip)
        strip->changeCursor(3);
    // The highlight is cleared on both halves, since mirrorFeedback may have copied it to the
    // other one.
    setHighlightLocation(QString());
    if (m_opposite)
        m_opposite->setHighlightLocation(QString());
    AlbumMatPage::addImage(image, locationId, skipDuplicateCheck);
    // The ordinary placement saved this half; the other half lists the image as well.
    if (m_opposite && m_opposite->getImageTable().count(locationId))
        m_opposite->savePage();
    if (strip)
        strip->changeCursor(0);
}

void AlbumMatPagePanorama::removeImage(const QString &locationId, bool save, std::optional<QPointF> point)
{
    if (m_sideNumber == 2 && m_opposite) {
        m_opposite->removeImage(locationId, save, point);
        return;
    }
    AlbumStrip *strip = getBuildAlbum();
    auto *album = dynamic_cast<BuildAlbum *>(strip);
    const auto placed = getImageTable().find(locationId);
    // A copy of the pointer is taken because removeImageData erases the table entry, while the
    // image is still needed for the crop set afterwards.
    const std::shared_ptr<ImageData> image = placed != getImageTable().end() ? placed->second : nullptr;
    if (!image)
        return;
    if (album)
        album->changeCursor(3);
    // The order size is looked up and the quantity taken back while the image is still placed,
    // before the tables change.
    const QString orderSize
        = strip ? strip->getOrderSize(getOpeningSizes().value(locationId), getMatID(), locationId)
                : QString();
    // A null size means nothing is booked for this opening. Without a strip the size is null and
    // album is null too, so neither branch counts anything.
    if (!orderSize.isNull())
        updateOrderQty(image, orderSize, -1, locationId);
    else if (album)
        // Nothing was booked, but the album counts the placement out all the same.
        album->updateImagesInAlbum(image, -1);
    // The other half lets go of the shared crop set in removeImageData before removeCropSet deals
    // with it for this half. The image is passed along because the table no longer has it.
    removeImageData(locationId);
    removeCropSet(locationId, image);
    if (strip)
        strip->display().repaintPage(*this);
    updateClone();
    // Both pages list the image, so both are written. With save false, neither is written here.
    if (save) {
        savePage();
        if (m_opposite)
            m_opposite->savePage();
    }
    if (album)
        album->changeCursor(0);
}

// Returns the image taken out, or null for an empty opening. This half's crop set id stays in its
// table for the caller to remove.
std::shared_ptr<ImageData> AlbumMatPagePanorama::removeImageData(const QString &locationId)
{
    if (m_sideNumber == 2 && m_opposite)
        return m_opposite->removeImageData(locationId);
    const auto placed = getImageTable().find(locationId);
    if (placed == getImageTable().end())
        return nullptr;
    std::shared_ptr<ImageData> image = placed->second;
    if (m_opposite) {
        // The crop set is let go first, while the other half still lists the image.
        m_opposite->forgetOppositeCrop(locationId);
        m_opposite->removePanoImageData(locationId);
    }
    removePanoImageData(locationId);
    return image;
}

// Stops listening and drops the id, but leaves the crop set itself alone, because the other half
// still uses it. The listener comes off first, as the crop set is looked up by location before its
// id is removed.
void AlbumMatPagePanorama::forgetOppositeCrop(const QString &locationId)
{
    if (const std::shared_ptr<CropSet> crop = getCropSet(locationId))
        crop->removeListener(this);
    getCropSetTable().remove(locationId);
}

void AlbumMatPagePanorama::replaceMatImages(const AlbumPlacing::ReplaceValues &values)
{
    if (m_sideNumber == 2 && m_opposite) {
        m_opposite->replaceMatImages(values);
        return;
    }
    // The crop masks are shared: this half keeps or drops them, the other only lets go of them,
    // so that what the re-lay keeps of an image is copied while the image still has it.
    if (m_opposite) {
        // The keys are copied first, because forgetOppositeCrop removes entries from the table
        // being walked.
        const QStringList locations = m_opposite->getCropSetTable().keys();
        for (const QString &location : locations)
            m_opposite->forgetOppositeCrop(location);
        m_opposite->getImageTable().clear();
        m_opposite->getImageRectangles().clear();
        m_opposite->m_displayRasters.clear();
    }
    // The rasters were drawn to the old opening sizes, so this half's must go before the images
    // are laid out again, as the other half's just did.
    m_displayRasters.clear();
    AlbumMatPage::replaceMatImages(values);
    if (m_opposite) {
        if (AlbumStrip *strip = getBuildAlbum())
            strip->display().repaintPage(*m_opposite);
        m_opposite->updateClone();
        m_opposite->savePage();
    }
}

void AlbumMatPagePanorama::resetMatLayout(const AlbumMatLayout &matLayout,
                                          const QString &layoutId,
                                          const std::shared_ptr<ImageData> &image)
{
    AlbumStrip *strip = getBuildAlbum();
    auto *album = dynamic_cast<BuildAlbum *>(strip);
    if (!album)
        return;
    // The panorama stays only if the new layout's Pages attribute is exactly 2. An empty layout id
    // counts as not spanning two pages, so the panorama is removed from the strip.
    const bool twoPages = !layoutId.isEmpty()
                          && strip->getAlbumCompany().getModelSizeMatAttribute(layoutId, QStringLiteral("Pages"))
                                 == QLatin1String("2");
    if (!twoPages) {
        // The strip unbooks each image as it takes it out.
        album->removePanorama(*this, layoutId, image);
        return;
    }
    if (m_sideNumber == 2 && m_opposite) {
        m_opposite->resetMatLayout(matLayout, layoutId, image);
        return;
    }
    // The orders are taken off while the old layout and its images are still in place.
    removeAllOrders();
    // Collects the images now placed, plus the new one if given, before replaceMatImages empties
    // the tables. An image in two openings is listed twice.
    AlbumPlacing::ReplaceValues values;
    for (const auto &[location, placed] : getImageTable())
        if (placed)
            values.acceptedDuplicates.append(placed);
    if (image)
        values.acceptedDuplicates.append(image);
    // Both halves take the new layout and its id before the images are laid out again, so that no
    // image is placed into an old opening. The other half may be null, hence the check.
    for (AlbumMatPagePanorama *half : {this, m_opposite}) {
        if (!half)
            continue;
        half->setupLayout(matLayout);
        half->setMatLayoutID(layoutId);
    }
    replaceMatImages(values);
    for (AlbumMatPagePanorama *half : {this, m_opposite}) {
        if (!half)
            continue;
        strip->display().repaintPage(*half);
        half->updateClone();
        half->savePage();
    }
}

void AlbumMatPagePanorama::moveImageData(const AlbumPlacing::MoveValues &values)
{
    AlbumMatPage::moveImageData(values);
    // The base class makes the move for this side; the other half's page shows the same spread and
    // is written as well.
    if (m_opposite)
        m_opposite->savePage();
}

void AlbumMatPagePanorama::swapImageData(const AlbumPlacing::SwapValues &values)
{
    AlbumMatPage::swapImageData(values);
    if (m_opposite)
        m_opposite->savePage();
    // The lock keeps the second side alive during the save. If that side is this panorama's own
    // other half, its opposite is this side and nothing more is saved. A side that has gone or is
    // not a panorama fails the cast and is passed over.
    const std::shared_ptr<AlbumMatPage> side2 = values.side2.lock();
    if (auto *other = dynamic_cast<AlbumMatPagePanorama *>(side2.get());
        other && other->m_opposite && other->m_opposite != this)
        other->m_opposite->savePage();
}

// Returns early when highlight and background already match, so that repeated drag events do not
// repaint the other half each time. The values are set on the other half directly, without its
// drag methods, so they are not mirrored back.
void AlbumMatPagePanorama::mirrorFeedback()
{
    if (!m_opposite
        || (m_opposite->getHighlightLocation() == getHighlightLocation()
            && m_opposite->getBackground() == getBackground()))
        return;
    m_opposite->setHighlightLocation(getHighlightLocation());
    m_opposite->setBackground(getBackground());
    if (AlbumStrip *strip = getBuildAlbum())
        strip->display().repaintPage(*m_opposite);
    m_opposite->updateClone();
}

void AlbumMatPagePanorama::dragOverNotify(const QPointF &point)
{
    // The base class sets the highlight and background first; mirrorFeedback then copies the
    // result.
    AlbumMatPage::dragOverNotify(point);
    mirrorFeedback();
}

void AlbumMatPagePanorama::dragExitNotify()
{
    AlbumMatPage::dragExitNotify();
    mirrorFeedback();
}

void AlbumMatPagePanorama::dragDropEnd()
{
    AlbumMatPage::dragDropEnd();
    mirrorFeedback();
}

IoStatus AlbumMatPagePanorama::toXml()
{
    // The other half's page id is passed along with this page; it is empty when there is no other
    // half.
    return AlbumPageFile::writeSidePage(*this, m_opposite ? m_opposite->getMatID() : QStringLiteral(""));
}

std::shared_ptr<FullScreenClone> AlbumMatPagePanorama::createClone(QSize size, QSize offset, bool registered)
{
    const QSize mat = getMatDimension();
    const QSize own = getMatOffset();
    // Scales this half's own offset to the clone's size so that the halves stay side by side: with
    // a page 300 wide at offset 300 and a clone 900 wide, dx is 900, while the half at offset 0
    // gets 0. A page without width or height adds nothing.
    const int dx = mat.width() > 0 ? int(double(size.width()) * own.width() / mat.width()) : 0;
    const int dy = mat.height() > 0 ? int(double(size.height()) * own.height() / mat.height()) : 0;
    auto clone = std::make_shared<AlbumMatPagePanoramaCloneFullScreen>(
        *this, size, QSize(offset.width() + dx, offset.height() + dy));
    // Only a registered clone is put in the link and brought up to date at once; another keeps the
    // state it took when it was made.
    if (registered) {
        m_cloneLink.registerClone(clone);
        updateClone();
    }
    return clone;
}

// The mode is ignored, and nothing happens when there are no album views.
void AlbumMatPagePanorama::showMatFullScreen(int /*mode*/)
{
    if (AlbumViews *views = AlbumViews::get())
        views->showMatFullScreen(*this, false);
}

} // namespace orvella
