/*
 * Manages one picture area of a layer: its picture and crop mask, where and how large they appear,
 * and its border and mask files. loadImage shows a low-resolution preview at once and starts a job
 * that scales, tones, masks and turns it; paintImage draws whichever is present and asks for a new
 * one when the size has changed. m_reloadPending tells the preview from the finished picture.
 * m_lock guards the picture, crop mask and location during these steps, and the destructor,
 * removeImage and flush stop and join the job before letting go of them.
 */
#include "canvas/ImageArea.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/FloatFormat.h"
#include "base/XmlUtils.h"
#include "canvas/CanvasFolder.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/MaskSettings.h"
#include "canvas/PageGeometry.h"
#include "canvas/TemplateDesigner.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "image/ImageUtils.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "project/ImageProject.h"

#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <pugixml.hpp>

#include <cmath>
#include <functional>

namespace orvella {

namespace {

// The project's lab, or the program's without a project.
std::shared_ptr<OrvelLab> areaLab(const ImageProject *project)
{
    return project ? project->getLab() : AppState::getLab();
}

// Stores the crop mask in held and makes the area follow its saves instead of the previous one's.
void areaObserveCropSet(CropSet::CropSetSavedNotify *area,
                        std::shared_ptr<CropSet> &held,
                        QMutex &lock,
                        std::shared_ptr<CropSet> crop)
{
    // The area is already listening to this mask, so nothing is registered twice.
    if (crop == held)
        return;
    // Never under the area's lock: a crop mask tells its listeners under its own lock, and the
    // area takes its lock when told.
    if (held)
        held->removeListener(area);
    if (crop)
        crop->addListener(area);
    QMutexLocker locked(&lock);
    held = std::move(crop);
}

} // namespace

ImageArea::ImageArea(const QRectF &areaRectangle,
                     const QString &shapeType,
                     Layer *layer,
                     std::shared_ptr<ImageData> image,
                     std::shared_ptr<CropSet> crop,
                     ImageProject *project)
    : m_layer(layer)
    , m_project(project)
    , m_image(std::move(image))
    , m_areaRectangle(areaRectangle)
    , m_shape(std::make_unique<ImageAreaShape>(this, shapeType))
{
    // Must come before loadImage, which creates a crop mask of its own when it finds none.
    areaObserveCropSet(this, m_crop, m_lock, std::move(crop));
    resetFileNames();
    resizeShape();
    loadImage();
}

ImageArea::~ImageArea()
{
    // The job's last step writes into this area, so it has to end before the members go. The crop
    // mask is shared and may outlive the area, so the area is taken off its listeners as well.
    killScaleThread();
    joinScaleThread();
    areaObserveCropSet(this, m_crop, m_lock, nullptr);
}

// identity decides whether the picture's ID is written or the Image node stays empty; imageData
// adds full records of picture and crop mask.
void ImageArea::appendXML(pugi::xml_node element, bool identity, bool imageData) const
{
    XmlUtils::createNode(element, QStringLiteral("ImageX"), DoubleFormat::toText(m_areaRectangle.x()));
    XmlUtils::createNode(element, QStringLiteral("ImageY"), DoubleFormat::toText(m_areaRectangle.y()));
    XmlUtils::createNode(
        element, QStringLiteral("ImageWidth"), DoubleFormat::toText(m_areaRectangle.width()));
    XmlUtils::createNode(
        element, QStringLiteral("ImageHeight"), DoubleFormat::toText(m_areaRectangle.height()));
    XmlUtils::createNode(
        element, QStringLiteral("CropSetID"), m_crop ? QString::number(m_crop->getId()) : QStringLiteral(""));
    m_shape->appendXML(element);
    DigitalCanvas *canvas = m_layer->getCanvas();
    pugi::xml_node border
        = XmlUtils::createNode(element, QStringLiteral("Border"), FloatFormat::toText(m_borderSize));
    border.append_attribute("ColorR") = m_borderColor.red();
    border.append_attribute("ColorG") = m_borderColor.green();
    border.append_attribute("ColorB") = m_borderColor.blue();
    // A fraction of the canvas width in spite of the attribute's name: a stroke of 0.05 on a width
    // of 10 gives 0.005. A width of 0 gives 0.
    const double percent = canvas->getCanvasWidth() > 0
                               ? canvas->getInchStrokeSize(m_borderSize) / canvas->getCanvasWidth()
                               : 0.0;
    border.append_attribute("BorderPercent") = DoubleFormat::toText(percent).toUtf8().constData();
    // Relative names are made absolute against the current folder; an empty name stays empty and
    // so still means no file.
    const auto path = [](const QString &file) {
        return file.isEmpty() ? QStringLiteral("") : QFileInfo(file).absoluteFilePath();
    };
    XmlUtils::createNode(element, QStringLiteral("ImageMaskFile"), path(m_imageMaskFile));
    XmlUtils::createNode(element, QStringLiteral("ImageFrameFile"), path(m_imageFrameFile));
    XmlUtils::createNode(element, QStringLiteral("UserMaskFile"), path(m_userMaskFile));
    XmlUtils::createNode(
        element, QStringLiteral("UserMaskRotation"), FloatFormat::toText(m_userMaskRotation));
    XmlUtils::createNode(
        element, QStringLiteral("Image"), identity && m_image ? m_image->getImageID() : QStringLiteral(""));
    // Written only when both are present, as the crop mask's node sits inside the picture's
    // record.
    if (imageData && m_image && m_crop) {
        pugi::xml_node record = element.append_child("ImageData");
        m_image->appendTemplateImageDataXML(record);
        m_crop->createTemplateCropSetNode(record);
    }
    XmlUtils::createNode(element,
                         QStringLiteral("HoldsImage"),
                         m_holdsImage ? QStringLiteral("true") : QStringLiteral("false"));
    // The address of the list tells which of the two element names its entries get.
    for (const auto *services : {&m_imageServices, &m_cropServices}) {
        const char *kind = services == &m_imageServices ? "ImageService" : "CropService";
        for (const auto &service : *services) {
            pugi::xml_node entry = element.append_child(kind);
            XmlUtils::createNode(entry, QStringLiteral("id"), service.first);
            XmlUtils::createNode(entry, QStringLiteral("description"), service.second);
        }
    }
}

// The area on the page is the layer's position. m_areaRectangle is not used for it and goes to the
// XML.
QRectF ImageArea::getArea() const
{
    return QRectF(m_layer->getLayerPosition());
}

void ImageArea::setImageData(const std::shared_ptr<ImageData> &image)
{
    // Cleared even when the same picture is set again, which otherwise changes nothing and keeps
    // the crop mask.
    m_picture.setHighlighted(false);
    if (image == m_image)
        return;
    // Drops the old crop mask along with the old picture, so loadImage makes one that belongs to
    // the new picture.
    removeImage();
    m_image = image;
    m_imageId = image ? image->getImageID() : QString();
    m_reloadPending = true;
    loadImage();
}

// The job is ended first. The crop mask is then taken off the picture while both are still at
// hand, and m_lock is taken last, since areaObserveCropSet locks it too and it cannot be locked
// twice.
void ImageArea::removeImage()
{
    killScaleThread();
    joinScaleThread();
    if (m_image && m_crop)
        m_image->removeCropSet(m_crop);
    areaObserveCropSet(this, m_crop, m_lock, nullptr);
    QMutexLocker lock(&m_lock);
    m_image.reset();
    m_imageId.clear();
    m_picture.setShownWhileLocked(QImage());
}

void ImageArea::cropSetSaved(const QString &, CropSet &crop)
{
    {
        // Held just for the comparison. paintImage takes the same lock, so the repaint is asked
        // for after its release. A notice from a mask the area no longer holds is ignored here.
        QMutexLocker lock(&m_lock);
        if (!m_crop || m_crop->getId() != crop.getId())
            return;
    }
    m_layer->getCanvas()->repaint();
}

// Needs m_image to be set. The ratio handed on is the longer side by the shorter, and the type
// carries the direction: 600 by 400 gives 1.5 horizontal, 400 by 600 gives 1.5 vertical. An area
// without height counts as square.
std::shared_ptr<CropSet> ImageArea::createCropSet()
{
    const QRectF r = getArea();
    double ratio = r.height() > 0 ? r.width() / r.height() : 1.0;
    int type = CropSet::CROP_SQUARE;
    if (ratio > 1) {
        type = CropSet::CROP_HORIZONTAL;
    } else if (ratio < 1) {
        type = CropSet::CROP_VERTICAL;
        ratio = 1 / ratio;
    }
    const QSize size = getHighResSize();
    std::shared_ptr<CropSet> crop
        = m_image->createCropSet(QSizeF(size), ratio, 1.0, type, CropSet::PARENT_COMPOSITE, false, -1);
    crop->setCropMaxAspect(*crop->getCropSetLocation(), ratio, size, type == CropSet::CROP_HORIZONTAL);
    if (const TemplateDesigner *designer = m_layer->getCanvas()->getTemplateDesigner();
        designer && !designer->getPrintSizeMarker().isNull())
        crop->setImageSizeID(designer->getPrintSizeMarker());
    // Registers the mask with the picture only; putting it into the area is left to the caller, as
    // loadImage does.
    m_image->addCropSet(crop);
    return crop;
}

// Swaps the crop mask for a copy, both in the picture's list and in the area, so later changes to
// the mask no longer reach the one it was cloned from. A toned copy is then booked with the lab,
// provided there is a current order.
void ImageArea::resetAsNewImageArea()
{
    if (!m_image || !m_crop)
        return;
    const std::shared_ptr<CropSet> copy = m_crop->cloneCropSet();
    m_image->removeCropSet(m_crop, false);
    m_image->addCropSet(copy);
    areaObserveCropSet(this, m_crop, m_lock, copy);
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    const std::shared_ptr<OrvelLab> lab = areaLab(m_project);
    if (!order || !lab || (!copy->isBlackAndWhite() && !copy->isSepia()))
        return;
    // A new copy has no prints ordered yet: the composite books its tone on the zero print size,
    // as the designer does.
    const std::vector<std::shared_ptr<ImageSize>> sizes{std::make_shared<ImageSize>(0.0, 0.0)};
    // Black and white wins when a copy is marked as both.
    if (copy->isBlackAndWhite())
        lab->orderBW(*m_image, *copy, sizes, *order, true);
    else
        lab->orderSepia(*m_image, *copy, sizes, *order, true);
}

void ImageArea::setUserMask(const QString &file, bool reload)
{
    {
        QMutexLocker lock(&m_lock);
        m_userMaskFile = file;
    }
    if (reload) {
        m_reloadPending = true;
        loadImage();
    }
    // The shadow is an image area too, and asking its layer for the shadow can return the object
    // itself; the comparison with this ends the recursion. The shadow takes the name without
    // reloading.
    ImageShadow *shadow = m_layer->getShadow();
    if (shadow && shadow != this)
        shadow->setUserMask(file, false);
}

void ImageArea::removeUserMask()
{
    {
        QMutexLocker lock(&m_lock);
        m_userMaskFile.clear();
    }
    m_reloadPending = true;
    loadImage();
}

// The small mask is made on first use and found by its name afterwards. If it cannot be made, the
// failure is logged and the empty name makes loadImage go on without a mask.
QString ImageArea::getUserMaskFileLR() const
{
    if (m_userMaskFile.isEmpty())
        return QString();
    const QString low = MaskSettings::getLowResMaskFile(m_userMaskFile);
    if (QFileInfo::exists(low))
        return low;
    const IoStatus made = MaskSettings::generateLRMask(m_userMaskFile, low);
    if (!made) {
        Console::errorLog(QStringLiteral("Can't apply mask file ") + m_userMaskFile);
        Console::errorLog(QStringLiteral("IOException: ") + made.errorMessage());
        return QString();
    }
    return low;
}

// Multiplies the picture's opacity by the mask's grey values: white keeps a pixel, black hides it,
// 128 leaves about half. rectangle is the cropped part in the picture's own pixels. With no mask,
// an empty rectangle or an unreadable file the picture comes back unchanged.
QImage ImageArea::applyMask(const QImage &picture,
                            const QRectF &rectangle,
                            const QString &maskFile,
                            float maskRotation)
{
    if (maskFile.isEmpty() || rectangle.isEmpty())
        return picture;
    const ImageResult<QImage> read = ImageUtils::getImage(maskFile);
    if (!read || read.value().isNull())
        return picture;
    const QImage mask = ImageUtils::toBlackAndWhite(read.value());
    // A black margin worth five units of the rectangle, converted into mask pixels: a mask 200
    // wide for a rectangle 100 wide gets 200 / 100 * 5 = 10 on each side and becomes 220.
    const int px = static_cast<int>(std::ceil(mask.width() / rectangle.width() * 5));
    const int py = static_cast<int>(std::ceil(mask.height() / rectangle.height() * 5));
    QImage padded(mask.width() + 2 * px, mask.height() + 2 * py, QImage::Format_Grayscale8);
    // A null image of a nonempty size means the memory could not be had; throwing keeps the
    // painter below from working on nothing.
    if (padded.isNull())
        throw std::bad_alloc();
    padded.fill(0);
    {
        QPainter g(&padded);
        g.drawImage(px, py, mask);
    }
    // The corners opened by the turn are filled with black, so they hide the picture just as the
    // margin does.
    if (maskRotation != 0.0f)
        padded = ImageUtils::rotateImage(
                     padded.convertToFormat(QImage::Format_RGB32), maskRotation, QColor(Qt::black))
                     .convertToFormat(QImage::Format_Grayscale8);
    // Eight pixels larger than the rectangle: one 100 wide gets a mask 108 wide, which reaches 4
    // pixels past it on both sides once centred below.
    const QSize cover(static_cast<int>(std::ceil(rectangle.width())) + 8,
                      static_cast<int>(std::ceil(rectangle.height())) + 8);
    const QImage stretched = padded.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage alpha(stretched.size(), QImage::Format_ARGB32);
    if (alpha.isNull())
        throw std::bad_alloc();
    for (int y = 0; y < stretched.height(); ++y) {
        const uchar *grey = stretched.constScanLine(y);
        QRgb *out = reinterpret_cast<QRgb *>(alpha.scanLine(y));
        // The grey value has to be in the alpha channel, the one part of the source that
        // DestinationIn uses; the colours have no effect.
        for (int x = 0; x < stretched.width(); ++x)
            out[x] = qRgba(grey[x], grey[x], grey[x], grey[x]);
    }
    QImage masked = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter g(&masked);
    g.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    g.drawImage(
        QPointF(rectangle.center().x() - alpha.width() / 2.0, rectangle.center().y() - alpha.height() / 2.0),
        alpha);
    return masked;
}

void ImageArea::updateImageDataCropSet()
{
    // Looked up by ID, so calling this again does not add the mask twice.
    if (m_image && m_crop && !m_image->getCropSet(m_crop->getId()))
        m_image->addCropSet(m_crop, false);
}

// The mask is stored before the reload, which reads its fractions. With null, loadImage creates a
// new mask as long as there is a picture.
void ImageArea::setCropSet(const std::shared_ptr<CropSet> &crop)
{
    areaObserveCropSet(this, m_crop, m_lock, crop);
    reloadImage();
}

void ImageArea::setHoldsImage(bool holds)
{
    m_holdsImage = holds;
    if (!holds)
        removeImage();
}

QSize ImageArea::getHighResSize() const
{
    // Without a picture, or when its size is unknown, 100 by 100 keeps the ratio calculations
    // going.
    return m_image ? m_image->getHighResSize().value_or(QSize(100, 100)) : QSize(100, 100);
}

// Finds where the whole picture must lie so that its cropped part covers the area, centred. Take a
// picture of 3000 by 2000, a crop of 0.5 by 0.5 at 0.25, 0.25 and an area of 300 by 300 at the
// origin: the crop's aspect is 1.5, it is shown at 450 by 300, and the whole picture at 900 by 600
// from -300, -150.
QRectF ImageArea::getImageLocation(bool withRotation) const
{
    const QRectF r = getArea();
    if (!m_crop || r.height() <= 0)
        return r;
    const QSize size = getHighResSize();
    const double cw = m_crop->getWidth(), ch = m_crop->getHeight();
    // These values are divisors below; the area itself is the answer when one of them is not
    // usable.
    if (cw <= 0 || ch <= 0 || size.isEmpty())
        return r;
    const double aspect = (cw * size.width()) / (ch * size.height());
    double cropWidth = aspect * r.height();
    double cropHeight = r.height();
    // An area wider than the crop is filled by width, and the excess height is clipped when
    // painting. An area of 600 by 300 with aspect 1.5 shows the crop at 600 by 400.
    if (r.width() / r.height() > aspect) {
        cropWidth = r.width();
        cropHeight = r.width() / aspect;
    }
    const double shownWidth = cropWidth / cw;
    const double shownHeight = cropHeight / ch;
    const QRectF location(r.center().x() - (m_crop->getX() * shownWidth + cropWidth / 2),
                          r.center().y() - (m_crop->getY() * shownHeight + cropHeight / 2),
                          shownWidth,
                          shownHeight);
    const float rotation = m_layer->getLayerRotation();
    if (!withRotation || rotation == 0.0f)
        return location;
    QTransform turn;
    turn.translate(r.center().x(), r.center().y());
    turn.rotate(rotation);
    turn.translate(-r.center().x(), -r.center().y());
    // The upright box around the turned picture, which is larger than the picture at slanted
    // angles; 900 by 600 turned by 90 degrees gives 600 by 900.
    return turn.mapRect(location);
}

// Does its work in two steps: the preview is put in place under the lock at once, then the costly
// version is prepared by the job. Without a picture it does nothing.
void ImageArea::loadImage()
{
    if (!m_image)
        return;
    // Has to happen before the crop fractions are read further down.
    if (!m_crop)
        areaObserveCropSet(this, m_crop, m_lock, createCropSet());
    const QImage preview
        = m_crop && m_crop->isBlackAndWhite() ? m_image->getLowResImageBW() : m_image->getLowResImage(false);
    {
        QMutexLocker lock(&m_lock);
        m_imageLocation = getImageLocation(true);
        m_picture.setShownWhileLocked(preview);
    }
    const bool sepia = m_crop && m_crop->isSepia();
    // Without rotation, unlike the location stored above: the job scales the picture first and
    // turns it last, so it needs the unturned size.
    const QRectF location = getImageLocation(false);
    const float rotation = m_layer->getLayerRotation();
    const QString userMask = getUserMaskFileLR();
    const float maskRotation = m_userMaskRotation;
    const QRectF cropFractions(m_crop->getX(), m_crop->getY(), m_crop->getWidth(), m_crop->getHeight());
    // Everything is captured by value, so the calculation neither touches the area nor needs its
    // lock.
    const auto scale
        = [preview, location, rotation, sepia, userMask, maskRotation, cropFractions]() -> QImage {
        // The longer side less one pixel is the divisor: a preview of 301 by 201 for a width of
        // 900 gives 900 / 300 = 3. A single-pixel preview would divide by zero and is turned away.
        const int longer = std::max(preview.width() - 1, preview.height() - 1);
        if (preview.isNull() || longer <= 0)
            return QImage();
        const double factor = std::max(location.width(), location.height()) / longer;
        // A shorter side that would shrink below one pixel yields no picture.
        if (std::min(preview.width(), preview.height()) * factor < 1)
            return QImage();
        QImage scaled = ImageUtils::scaleImage(preview, factor);
        if (sepia)
            scaled = ImageUtils::toSepia(scaled);
        // The crop fractions become pixels of the scaled picture: a crop from 0.25 with width 0.5
        // on 900 pixels starts at 225 and is 450 wide.
        if (!userMask.isEmpty())
            scaled = applyMask(scaled,
                               QRectF(cropFractions.x() * scaled.width(),
                                      cropFractions.y() * scaled.height(),
                                      cropFractions.width() * scaled.width(),
                                      cropFractions.height() * scaled.height()),
                               userMask,
                               maskRotation);
        // After the mask, so that picture and mask turn together.
        if (rotation != 0.0f)
            scaled = ImageUtils::rotateImage(scaled, rotation);
        if (scaled.isNull())
            throw std::bad_alloc();
        return scaled;
    };
    // Takes no lock itself, so it must run with m_lock held. The corner stays where it was, while
    // the size comes from the finished picture, since scaling and turning can change it.
    const auto install = [this, location](const QImage &scaled) {
        m_picture.setShownWhileLocked(scaled);
        m_reloadPending = false;
        m_imageLocation = QRectF(m_imageLocation.value_or(location).topLeft(), QSizeF(scaled.size()));
    };
    m_picture.start(scale, install, m_imageMaskFile.isEmpty() ? 1 : 10);
}

void ImageArea::reloadImage()
{
    // Set first, so that painting stretches the preview into place until the job has delivered.
    m_reloadPending = true;
    loadImage();
}

void ImageArea::resetImageArea()
{
    if (m_image && m_crop)
        reloadImage();
    resizeShape();
}

void ImageArea::killScaleThread()
{
    m_picture.stop();
}

void ImageArea::joinScaleThread()
{
    m_picture.join();
}

void ImageArea::setBi(const QImage &picture)
{
    QMutexLocker lock(&m_lock);
    m_picture.setShownWhileLocked(picture);
}

QPainterPath ImageArea::getShape() const
{
    return m_shape->getShape();
}

void ImageArea::setShapeType(const QString &type)
{
    m_shape->setShapeType(type);
    resizeShape();
}

QPainterPath ImageArea::resizeShape()
{
    return m_shape->resizeShape(getArea());
}

bool ImageArea::containsPt(const QPointF &point)
{
    // The outline is computed anew for the test, because the layer may have moved or changed size
    // since it was last built.
    return resizeShape().contains(point);
}

bool ImageArea::isImageLocation(const QPoint &point, bool placeholdersOnly)
{
    if (placeholdersOnly && !m_holdsImage)
        return false;
    resizeShape();
    // The hit is decided by the layer, not by the outline of this area.
    return m_layer->containsPt(point);
}

// The name is chosen on the first call and kept, so repeated calls refer to the same file.
const QString &ImageArea::createImageMaskFile()
{
    if (m_imageMaskFile.isEmpty())
        m_imageMaskFile = CanvasFolder(*m_layer->getCanvas()).newHighResName();
    return m_imageMaskFile;
}

const QString &ImageArea::createImageFrameFile()
{
    if (m_imageFrameFile.isEmpty())
        m_imageFrameFile = CanvasFolder(*m_layer->getCanvas()).newHighResName();
    return m_imageFrameFile;
}

QString ImageArea::getImageFrameMaskFile()
{
    const QString &frame = createImageFrameFile();
    return frame.isEmpty() ? QString() : frame + QStringLiteral("_mask");
}

void ImageArea::resetFileNames()
{
    // Only names already given are replaced; an area without such files stays without them.
    if (!m_imageFrameFile.isEmpty())
        m_imageFrameFile = CanvasFolder(*m_layer->getCanvas()).newHighResName();
    if (!m_imageMaskFile.isEmpty())
        m_imageMaskFile = CanvasFolder(*m_layer->getCanvas()).newHighResName();
}

IoStatus ImageArea::generateImageMasks()
{
    // A shape that needs no mask just forgets the names; files written earlier are not deleted
    // here.
    if (!m_shape->getNeedsMask()) {
        m_imageMaskFile.clear();
        m_imageFrameFile.clear();
        return IoStatus::success();
    }
    DigitalCanvas *canvas = m_layer->getCanvas();
    if (canvas->getCanvasDir().isEmpty())
        return IoStatus::failure(QStringLiteral("The composite has no folder for its mask files"));
    // A stored name outside the folder (a document may name any file) is never overwritten.
    if (!m_imageMaskFile.isEmpty() && !CanvasFolder(*canvas).isInsideCanvasDir(m_imageMaskFile))
        m_imageMaskFile.clear();
    if (!m_imageFrameFile.isEmpty() && !CanvasFolder(*canvas).isInsideCanvasDir(m_imageFrameFile))
        m_imageFrameFile.clear();
    return m_shape->generateMaskImages();
}

void ImageArea::paintArea(QPainter &g)
{
    const QPainterPath outline = resizeShape();
    // The outline above is renewed even when nothing is drawn during an action.
    if (m_layer->getAction() > 0)
        return;
    if (m_picture.isHighlighted())
        g.fillPath(outline, Qt::darkGray);
    // A border of up to 0.5 counts as none. A thicker one is centred on the outline, so half of it
    // lies outside the area.
    if (m_borderSize <= 0.5f)
        return;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(m_borderColor,
             m_layer->getCanvas()->getPixelStrokeSize(m_borderSize),
             Qt::SolidLine,
             Qt::SquareCap,
             Qt::MiterJoin);
    pen.setMiterLimit(10);
    g.strokePath(outline, pen);
    g.restore();
}

// Draws the shown picture clipped to the outline. The lock is held throughout, so the job cannot
// exchange picture or location between measuring and drawing.
void ImageArea::paintImage(QPainter &g)
{
    bool rescale = false;
    {
        QMutexLocker lock(&m_lock);
        if (m_picture.shownWhileLocked().isNull() || !m_imageLocation || !m_crop)
            return;
        const QPainterPath outline = resizeShape();
        if (m_layer->getAction() > 0 || m_layer->isLayerRotating())
            return;
        g.save();
        // Set before the painter is turned back, so the clip stays in the layer's coordinates.
        g.setClipPath(outline, Qt::IntersectClip);
        const QRectF location = getImageLocation(!m_reloadPending);
        m_imageLocation = location;
        // A new picture is wanted when width and height both differ by more than 2 pixels from the
        // last painting: 300 by 200 to 310 by 201 is not enough, 310 by 207 is. While a reload is
        // pending one is already on its way.
        rescale = std::abs(location.width() - m_previousLocation.width()) > 2
                  && std::abs(location.height() - m_previousLocation.height()) > 2 && !m_reloadPending
                  && !m_layer->getCanvas()->isGeneratingLowRes();
        m_previousLocation = location;
        const float rotation = m_layer->getLayerRotation();
        if (rotation != 0.0f) {
            g.setRenderHint(QPainter::Antialiasing, true);
            // The finished picture already contains the turn, so the painter is turned back around
            // the centre, or the rotation would count twice. The preview is unturned and keeps the
            // painter as it is.
            if (!m_reloadPending) {
                const QPointF centre = getArea().center();
                g.translate(centre);
                g.rotate(-rotation);
                g.translate(-centre);
            }
        }
        // The preview has its own size and is stretched to the location; the finished picture
        // already has the right size and is drawn pixel for pixel.
        if (m_reloadPending)
            g.drawImage(QRect(PageGeometry::nearest(location.x()),
                              PageGeometry::nearest(location.y()),
                              PageGeometry::nearest(location.width()),
                              PageGeometry::nearest(location.height())),
                        m_picture.shownWhileLocked());
        else
            g.drawImage(QPoint(PageGeometry::nearest(location.x()), PageGeometry::nearest(location.y())),
                        m_picture.shownWhileLocked());
        g.restore();
    }
    // Waits until the lock is released, because resetImageArea leads to loadImage, which takes it
    // again.
    if (rescale)
        resetImageArea();
}

// Crosses out an empty placeholder; an area with a shown picture, or one not meant to hold any,
// gets no cross.
void ImageArea::drawXLocation(QPainter &g)
{
    if (!m_picture.getShownPicture().isNull() || !m_holdsImage)
        return;
    const QRect bounds = resizeShape().boundingRect().toRect();
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(Qt::red, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    g.setPen(pen);
    g.drawLine(bounds.x(), bounds.y(), bounds.x() + bounds.width(), bounds.y() + bounds.height());
    g.drawLine(bounds.x() + bounds.width(), bounds.y(), bounds.x(), bounds.y() + bounds.height());
    g.restore();
}

// Frees the picture and stops following the crop mask. Unlike removeImage, it leaves the mask
// registered with the picture and keeps m_imageId.
void ImageArea::flush()
{
    killScaleThread();
    joinScaleThread();
    areaObserveCropSet(this, m_crop, m_lock, nullptr);
    QMutexLocker lock(&m_lock);
    m_picture.setShownWhileLocked(QImage());
    m_picture.forget();
    m_image.reset();
    m_imageLocation.reset();
}

} // namespace orvella
