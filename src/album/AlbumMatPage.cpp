/*
 * Keeps one album side's images, crop masks and image rectangles in step and paints them. Three
 * tables share the location id as their key: the image, the id of its crop mask, and the rectangle
 * computed from both. The layout has to be set first, because setImageDimensions reads the
 * opening's shape. paintMat then draws pictures only for openings that have an image, a shape and
 * a rectangle. When a crop mask is saved, cropSetSaved computes the rectangle of its opening
 * again, repaints and writes the page file.
 */
#include "album/AlbumMatPage.h"

#include "album/AlbumOpeningPicture.h"

#include "album/AlbumCompany.h"
#include "album/AlbumPageFile.h"
#include "album/AlbumSideKind.h"
#include "album/AlbumViews.h"
#include "album/FullScreenClone.h"
#include "base/Console.h"
#include "base/NumberText.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"

#include <QPainter>
#include <QRandomGenerator>

namespace orvella {

namespace {

// "8x10" as its two numbers; none for any other text.
std::optional<std::pair<double, double>> albumPrintSize(const QString &size)
{
    // Splits at the first small x, so "8x10" gives 8 and 10 while "8X10" gives none.
    const qsizetype x = size.indexOf(QLatin1Char('x'));
    if (x < 0)
        return std::nullopt;
    const std::optional<double> w = NumberText::toDouble(size.left(x));
    const std::optional<double> h = NumberText::toDouble(size.mid(x + 1));
    // Zero and negative sides are refused because createCropSet divides the first number by the
    // second.
    if (!w || !h || *w <= 0 || *h <= 0)
        return std::nullopt;
    return std::make_pair(*w, *h);
}

// Loads the record's images into the side's openings; true when one of them was left out.
bool loadImages(AlbumMatPage &side, const AlbumMatPage::PageRecord &pageRecord)
{
    const auto count = pageRecord.constFind(QStringLiteral("NumberOfImages"));
    if (count == pageRecord.cend())
        return false;
    const std::optional<int> n = NumberText::toInt(*count, NumberText::Whole::BlanksAround);
    if (!n)
        return false;
    ImageProject *project = side.getBuildAlbum() ? side.getBuildAlbum()->getProject() : nullptr;
    bool changed = false;
    // Entries are numbered from 0 and read from the last down, so when two name the same location
    // the lower number replaces the other in the tables.
    for (int i = *n - 1; i >= 0; --i) {
        const QString number = QString::number(i);
        const QString location = pageRecord.value(QStringLiteral("LocationID") + number);
        const QString imageId = pageRecord.value(QStringLiteral("MatImageName") + number);
        const QString cropId = pageRecord.value(QStringLiteral("CropSetID") + number);
        std::shared_ptr<ImageData> image;
        if (project) {
            image = project->getImageData(imageId);
            // An id that is not found is tried once more with a space in front, so "A1" also finds
            // an image kept under " A1".
            if (!image)
                image = project->getImageData(QLatin1Char(' ') + imageId);
        }
        std::shared_ptr<CropSet> crop;
        if (image) {
            if (const std::optional<qint64> id = NumberText::toLong(cropId, NumberText::Whole::BlanksAround))
                crop = image->getCropSet(*id);
        }
        // Image, crop mask and location must all be present. The else branch therefore also takes
        // entries whose image was not found or whose location is empty, and without a project it
        // takes every entry.
        if (image && crop && !location.isEmpty()) {
            side.addImageData(location, image);
            AlbumSidePlacing::listenTo(side, *crop);
            side.getCropSetTable().insert(location, crop->getId());
            side.setImageDimensions(location, image, crop);
            if (side.getBuildAlbum())
                side.getBuildAlbum()->updateImagesInAlbum(image->getID());
        } else {
            Console::log(QStringLiteral("REMOVING IMAGE FROM ALBUM BECUASE CROPSET DOES NOT EXIST !!! "
                                        "YOU MIGHT WANT TO CHECK ALBUM MAT PAGE LN ~187 "));
            Console::log(QStringLiteral("IMAGE :") + imageId + QStringLiteral(" crop id ") + cropId);
            changed = true;
        }
    }
    return changed;
}

// Stops listening to every crop mask of the side.
void releaseCropSets(AlbumMatPage &side)
{
    // The crop masks belong to the images and can outlive the side, so a listener left behind
    // would be called through a dangling pointer. Each mask is looked up by the id in the table,
    // and an image that no longer has it is passed over.
    for (auto it = side.getCropSetTable().cbegin(); it != side.getCropSetTable().cend(); ++it) {
        const auto image = side.getImageTable().find(it.key());
        if (image == side.getImageTable().end() || !image->second)
            continue;
        if (const std::shared_ptr<CropSet> crop = image->second->getCropSet(it.value()))
            crop->removeListener(&side);
    }
}

} // namespace

AlbumMatPage::AlbumMatPage(AlbumStrip *strip,
                           const QString &matId,
                           const AlbumMatLayout &matLayout,
                           QSize thumbSize,
                           QSize offset,
                           QSize albumSize,
                           const PageRecord &pageRecord,
                           const QColor &background)
    : AlbumMat(pageRecord.value(QStringLiteral("LayoutID")), matLayout, thumbSize, offset, albumSize)
    , m_identity(strip, matId)
{
    setBackground(background);
    setHighlightColor();
    // While the base constructor runs, a virtual call reaches only AlbumMat's own version, so this
    // call is what fetches the catalogue's ID for the new side.
    setMatLayoutID(pageRecord.value(QStringLiteral("LayoutID")));
    const bool changed = loadImages(*this, pageRecord);
    // The page file must no longer name what could not be found; a strip without a window only
    // reads.
    if (changed && m_identity.getBuildAlbum() && m_identity.getBuildAlbum()->isOrderCheck())
        savePage();
}

AlbumMatPage::AlbumMatPage(AlbumStrip *strip,
                           const AlbumMatLayout &matLayout,
                           const QString &layoutId,
                           QSize thumbSize,
                           QSize offset,
                           QSize albumSize,
                           const QColor &background)
    : AlbumMatPage(nullptr, strip, matLayout, layoutId, thumbSize, offset, albumSize, background)
{}

AlbumMatPage::AlbumMatPage(AlbumSideKind *kind,
                           AlbumStrip *strip,
                           const AlbumMatLayout &matLayout,
                           const QString &layoutId,
                           QSize thumbSize,
                           QSize offset,
                           QSize albumSize,
                           const QColor &background)
    : AlbumMat(layoutId, matLayout, thumbSize, offset, albumSize)
    , m_identity(strip, createMatID())
    , m_kind(kind)
{
    setBackground(background);
    setHighlightColor();
    setMatLayoutID(layoutId);
}

AlbumMatPage::~AlbumMatPage()
{
    // Both steps belong in the destructor's body, where the clone link and the tables are still
    // alive.
    if (const std::shared_ptr<FullScreenClone> clone = m_cloneLink.getRegisteredClone())
        clone->parentGone();
    releaseCropSets(*this);
}

QString AlbumMatPage::createMatID()
{
    return QString::number(QRandomGenerator::global()->generate64());
}

// ---- Page and layout ----------------------------------------------------------------------------

IoStatus AlbumMatPage::savePage()
{
    // The lock is not recursive, so neither updateLabel nor toXml may come back to savePage for
    // the same side on this thread; it would wait for itself forever.
    QMutexLocker locker(&m_saveLock);
    if ((!m_kind || m_kind->keepsStripLabel()) && m_identity.getBuildAlbum())
        m_identity.getBuildAlbum()->updateLabel(*this);
    return toXml();
}

IoStatus AlbumMatPage::toXml()
{
    return AlbumPageFile::writeSidePage(*this, QString());
}

void AlbumMatPage::setMatLayoutID(const QString &id)
{
    AlbumMat::setMatLayoutID(id);
    if (!m_identity.getBuildAlbum())
        return;
    // A non-empty id reads the catalogue's ID and a null one clears it. An empty id that is not
    // null passes both branches and keeps the former ID.
    if (!id.isEmpty())
        m_identity.setCatalogueMatID(
            m_identity.getBuildAlbum()->getAlbumCompany().getModelSizeMatAttribute(id, QStringLiteral("ID")));
    else if (id.isNull())
        m_identity.setCatalogueMatID(QStringLiteral(""));
}

void AlbumMatPage::setDefaultMats(std::shared_ptr<const AlbumStrip::DefaultMats> defaultMats)
{
    if (!defaultMats && m_identity.getBuildAlbum())
        defaultMats = m_identity.getBuildAlbum()->getDefaultMats();
    m_defaultMats = std::move(defaultMats);
}

std::optional<AlbumStrip::DefaultMat> AlbumMatPage::getDefaultMat() const
{
    if (!m_defaultMats)
        return std::nullopt;
    // The key is the number of images wanted: a side with 2 entries in its image table looks up 3.
    const auto it = m_defaultMats->constFind(int(m_openings.getImageTable().size()) + 1);
    if (it == m_defaultMats->cend())
        return std::nullopt;
    return *it;
}

void AlbumMatPage::setMatIndex(int index)
{
    if (index > 0)
        m_identity.setIndexLabel(QLatin1Char('#') + QString::number(index));
}

QString AlbumMatPage::getToolTipText(std::optional<QPointF> point) const
{
    QString text = m_identity.getIndexLabel();
    if (!m_identity.getCatalogueMatID().isEmpty())
        text = m_identity.getIndexLabel() + QStringLiteral(" Mat ID: ") + m_identity.getCatalogueMatID();
    if (point) {
        const QString location = overShape(*point);
        const auto it = location.isNull() ? m_openings.getImageTable().end()
                                          : m_openings.getImageTable().find(location);
        if (it != m_openings.getImageTable().end() && it->second)
            text = it->second->getName();
    }
    return text;
}

// ---- Images in openings -----------------------------------------------------------------------------

void AlbumMatPage::addImageData(const QString &locationId, const std::shared_ptr<ImageData> &image)
{
    m_openings.getImageTable()[locationId] = image;
    if (m_identity.getBuildAlbum() && m_identity.getBuildAlbum()->isOrderCheck()) {
        // The image is used directly, so a caller must not pass null while the strip has its order
        // check on.
        image->setInAlbum(true);
        m_identity.getBuildAlbum()->display().repaintImageViews();
    }
}

void AlbumMatPage::setImageDimensions(const QString &locationId, const std::shared_ptr<ImageData> &image,
                                      std::shared_ptr<CropSet> crop)
{
    // An early return from here on leaves any earlier rectangle of the location in place, which is
    // why cropSetSaved removes it first.
    const auto shape = getOpeningShapes().constFind(locationId);
    if (shape == getOpeningShapes().cend() || !image)
        return;
    const QRectF bounds = shape->boundingRect();
    const QImage thumb = image->getThumbImage();
    if (thumb.isNull() || thumb.width() <= 0 || thumb.height() <= 0)
        return;
    if (!crop) {
        crop = createCropSet(*image, locationId);
        if (!crop)
            return;
        addCropSet(crop, *image, locationId);
    }
    const double tw = thumb.width();
    const double th = thumb.height();
    const double cx = crop->getX();
    const double cy = crop->getY();
    const double cw = crop->getWidth();
    const double ch = crop->getHeight();
    if (cw <= 0 || ch <= 0 || bounds.height() <= 0)
        return;
    // The crop's proportions in thumbnail pixels; only the thumbnail's aspect ratio matters, not
    // its size. With a thumbnail of 150 by 100 and a crop of half the width and the full height,
    // this is 75 / 100 = 0.75.
    const double ratio = (tw * cw) / (th * ch);
    double dw = 0;
    double dh = 0;
    // The crop is scaled until it covers the opening, so the side that does not match runs over:
    // at ratio 0.75 an opening of 100 by 100 gets a crop of 100 by 133.3, and the clip in paintMat
    // cuts the excess.
    if (bounds.width() / bounds.height() > ratio) {
        dw = bounds.width();
        dh = bounds.width() * (th * ch) / (tw * cw);
    } else {
        dw = ratio * bounds.height();
        dh = bounds.height();
    }
    // Dividing by the crop's share gives the size of the whole image, which is then placed so that
    // the crop's centre falls on the opening's. A crop of (0.25, 0, 0.5, 1) in an opening of 75 by
    // 100 at (10, 20) gives an image of 150 by 100 at (-27.5, 20), so the crop starts at x 10.
    const double fw = dw / cw;
    const double fh = dh / ch;
    const double x = (bounds.x() + bounds.width() / 2) - (cx * fw + dw / 2);
    const double y = (bounds.y() + bounds.height() / 2) - (cy * fh + dh / 2);
    m_openings.getImageRectangles().insert(locationId, QRectF(x, y, fw, fh));
}

std::shared_ptr<CropSet> AlbumMatPage::getCropSet(const QString &locationId) const
{
    const auto id = m_openings.getCropSetTable().constFind(locationId);
    if (id == m_openings.getCropSetTable().cend())
        return nullptr;
    return getCropSet(*id, locationId);
}

std::shared_ptr<CropSet> AlbumMatPage::getCropSet(qint64 cropSetId, const QString &locationId) const
{
    const auto image = m_openings.getImageTable().find(locationId);
    if (image == m_openings.getImageTable().end() || !image->second)
        return nullptr;
    return image->second->getCropSet(cropSetId);
}

std::shared_ptr<CropSet> AlbumMatPage::createCropSet(ImageData &image, const QString &locationId)
{
    return createCropSet(image, locationId, nullptr, false);
}

std::shared_ptr<CropSet> AlbumMatPage::createCropSet(ImageData &image, const QString &locationId,
                                                     const CropSet *templateCrop, bool copyColour)
{
    // A mask the side already names is returned as it is, without regard to the template, so
    // repeated calls do not make more masks. If the given image lacks that id, as when another
    // image takes the opening, a new one is made.
    const auto known = m_openings.getCropSetTable().constFind(locationId);
    if (known != m_openings.getCropSetTable().cend()) {
        if (std::shared_ptr<CropSet> crop = image.getCropSet(*known))
            return crop;
    }
    ImageProject *project = m_identity.getBuildAlbum() ? m_identity.getBuildAlbum()->getProject() : nullptr;
    const int orderNumber = project ? project->getCurrentOrderNumber() : -1;
    const QString openingSize = getOpeningSizes().value(locationId);
    std::optional<std::pair<double, double>> size;
    if (m_identity.getBuildAlbum())
        size = albumPrintSize(
            m_identity.getBuildAlbum()->getOrderSize(openingSize, m_identity.getMatID(), locationId));
    // Before the photographer has chosen a print size the opening's own proportions stand in.
    if (!size)
        size = albumPrintSize(openingSize);
    if (!size)
        return nullptr;
    std::shared_ptr<CropSet> first;
    if (!templateCrop) {
        // The shared pointer keeps the image's first mask alive while templateCrop points at it.
        first = image.getFirstCropSet(orderNumber);
        templateCrop = first.get();
    }
    return image.createCropSet(*templateCrop, size->first / size->second, copyColour, CropSet::PARENT_ALBUM,
                               orderNumber);
}

void AlbumMatPage::addCropSet(const std::shared_ptr<CropSet> &crop, ImageData &image, const QString &locationId)
{
    if (!crop)
        return;
    // A reused mask is already in the image, so it is not added and saved again; its id and the
    // listener are set either way.
    if (!image.getCropSet(crop->getId())) {
        image.addCropSet(crop, false);
        image.saveCropSets();
    }
    m_openings.getCropSetTable().insert(locationId, crop->getId());
    AlbumSidePlacing::listenTo(*this, *crop);
}

void AlbumMatPage::cropSetSaved(const QString &imageId, CropSet &crop)
{
    for (const auto &[location, image] : m_openings.getImageTable()) {
        // Both ids have to match, so saving another mask of the same image changes nothing here. A
        // location without a mask id yields -1.
        if (!image || image->getID() != imageId
            || m_openings.getCropSetTable().value(location, -1) != crop.getId())
            continue;
        m_openings.getImageRectangles().remove(location);
        setImageDimensions(location, image, image->getCropSet(crop.getId()));
        clearCloneBImages(location);
        repaint();
        savePage();
        return;
    }
}

// ---- Geometry and drawing -------------------------------------------------------------------------

QString AlbumMatPage::overShape(const QPointF &point) const
{
    const QStringList &locations = getLocationIDs();
    for (auto it = locations.crbegin(); it != locations.crend(); ++it) {
        const auto shape = getOpeningShapes().constFind(*it);
        if (shape != getOpeningShapes().cend() && shape->contains(point))
            return *it;
    }
    // A null string means none; isOverShape and getToolTipText test isNull, not isEmpty.
    return QString();
}

bool AlbumMatPage::isOverShape(const QPointF &point) const
{
    return !overShape(point).isNull();
}

void AlbumMatPage::setHighlightColor()
{
    // On a gray mat a gray highlight would vanish, hence the darker one. setBackground does not
    // update this colour, so this method has to run again after the background changes.
    m_feedback.setHighlightColor(getBackground() == QColor(Qt::gray) ? QColor(Qt::darkGray)
                                                                     : QColor(Qt::gray));
}

void AlbumMatPage::paintMat(QPainter &painter)
{
    const QMap<QString, QPainterPath> &shapes = getOpeningShapes();
    if (shapes.isEmpty())
        return;
    const QRect matRect(QPoint(0, 0), getMatDimension());
    // Fewer images than shapes means some opening is empty: with 3 images in 4 openings, the loop
    // fills the one without an entry.
    if (m_openings.getImageTable().size() < size_t(shapes.size())) {
        for (auto it = shapes.cbegin(); it != shapes.cend(); ++it) {
            if (m_openings.getImageTable().find(it.key()) == m_openings.getImageTable().end())
                AlbumOpeningPicture::fillOpening(painter, *this, it.key(), Qt::lightGray);
        }
    }
    // Filled before the pictures, so the picture of a filled opening lies over it. The yellow
    // outline comes after pictures and borders and stays visible there.
    if (!m_feedback.getHighlightLocation().isNull())
        AlbumOpeningPicture::fillOpening(
            painter, *this, m_feedback.getHighlightLocation(), m_feedback.getHighlightColor());

    for (const auto &[location, image] : m_openings.getImageTable()) {
        const auto shape = shapes.constFind(location);
        const auto rect = m_openings.getImageRectangles().constFind(location);
        if (!image || shape == shapes.cend() || rect == m_openings.getImageRectangles().cend())
            continue;
        const std::shared_ptr<CropSet> crop = getCropSet(location);
        const QImage picture = AlbumOpeningPicture::uprightPicture(
            m_kind ? m_kind->getOpeningPicture(location, *image, crop.get())
                   : AlbumOpeningPicture::thumbnailPicture(*image, crop.get()),
            *image,
            crop.get());
        if (picture.isNull())
            continue;
        painter.save();
        // The mat's rectangle is clipped before the turn and the opening's shape after it, so the
        // first stays upright while the second turns with the picture. The restore undoes clip and
        // rotation together, so the transform that rotateLayout returns is not needed.
        painter.setClipRect(matRect);
        rotateLayout(painter, location, shape->boundingRect());
        painter.setClipPath(*shape, Qt::IntersectClip);
        // The casts drop the fraction toward zero: a rectangle at x -27.5 is drawn from -27.
        const QRect target(int(rect->x()), int(rect->y()), int(rect->width()), int(rect->height()));
        painter.drawImage(target, picture);
        painter.restore();
    }

    drawLayoutBorders(painter);

    if (!m_feedback.getHighlightLocation().isNull()) {
        const auto shape = shapes.constFind(m_feedback.getHighlightLocation());
        if (shape != shapes.cend()) {
            painter.save();
            rotateLayout(painter, m_feedback.getHighlightLocation(), shape->boundingRect());
            painter.setPen(QPen(Qt::yellow, 2.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(*shape);
            painter.restore();
        }
    }
}

void AlbumMatPage::drawLayoutBorders(QPainter &painter) const
{
    const QMap<QString, QPainterPath> &shapes = getOpeningShapes();
    for (const QString &location : getBorderedOpenings()) {
        const auto shape = shapes.constFind(location);
        // An opening with an entry in the image table is passed over, because paintMat calls this
        // after the pictures and the gray fill would cover them.
        if (shape == shapes.cend()
            || m_openings.getImageTable().find(location) != m_openings.getImageTable().end())
            continue;
        painter.fillPath(*shape, Qt::lightGray);
        painter.strokePath(*shape, QPen(Qt::black));
    }
}

void AlbumMatPage::showMatFullScreen(int mode)
{
    // Mode 1 passes false and every other mode true; without an AlbumViews object nothing happens.
    if (AlbumViews *views = AlbumViews::get())
        views->showMatFullScreen(*this, mode != 1);
}
} // namespace orvella
