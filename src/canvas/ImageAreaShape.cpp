#include "canvas/ImageAreaShape.h"

#include "base/FileUtils.h"
#include "base/XmlUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/PageGeometry.h"
#include "canvas/TemplateDesigner.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "templates/CompositeSaveManager.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <pugixml.hpp>

#include <cmath>
#include <functional>

namespace orvella {

namespace {

QColor shapeGrey(int level)
{
    return QColor(level, level, level);
}

// The bounding box of the rectangle turned by the degrees about its centre.
QRectF shapeTurnedBox(const QRectF &rectangle, double degrees)
{
    return Layer::getRotatedBounds(rectangle, degrees);
}

} // namespace

ImageAreaShape::ImageAreaShape(ImageArea *area, const QString &type)
    : m_area(area)
{
    setShapeType(type);
}

std::unique_ptr<ImageAreaShape> ImageAreaShape::fromXml(const pugi::xml_node &element, ImageArea *area)
{
    const QString type = element ? XmlUtils::getNodeValue(element, QStringLiteral("ShapeType")) : QString();
    if (type == QLatin1String(ELLIPSE) || type == QLatin1String(GENERAL_PATH))
        return std::make_unique<ImageAreaShape>(area, type);
    return std::make_unique<ImageAreaShape>(area);
}

void ImageAreaShape::appendXML(pugi::xml_node parent) const
{
    pugi::xml_node element = parent.append_child("ImageAreaShape");
    XmlUtils::createNode(element, QStringLiteral("ShapeType"), m_type.isNull() ? QStringLiteral("") : m_type);
    if (m_type == QLatin1String(GENERAL_PATH))
        XmlUtils::createNode(element, QStringLiteral("ShapePath"), QStringLiteral(""));
}

QPainterPath ImageAreaShape::setShapeType(const QString &type)
{
    if (type == QLatin1String(ELLIPSE) || type == QLatin1String(RECTANGLE)) {
        m_type = type;
        m_frame = QRectF(1, 1, 1, 1);
        m_path = QPainterPath();
    } else {
        m_type = QString::fromLatin1(GENERAL_PATH);
    }
    return getShape();
}

void ImageAreaShape::setShape(const QPainterPath &path)
{
    m_type = QString::fromLatin1(GENERAL_PATH);
    m_path = path;
    m_frame = path.boundingRect();
}

QPainterPath ImageAreaShape::getShape() const
{
    QPainterPath outline;
    if (m_type == QLatin1String(ELLIPSE))
        outline.addEllipse(m_frame);
    else if (m_type == QLatin1String(GENERAL_PATH) && !m_path.isEmpty())
        outline = m_path;
    else
        outline.addRect(m_frame);
    return outline;
}

std::unique_ptr<ImageAreaShape> ImageAreaShape::cloneShape(ImageArea *area) const
{
    auto copy = std::make_unique<ImageAreaShape>(area, m_type);
    copy->m_frame = m_frame;
    copy->m_path = m_path;
    return copy;
}

QPainterPath ImageAreaShape::resizeShape(const QRectF &rectangle)
{
    if (m_type == QLatin1String(GENERAL_PATH) && !m_path.isEmpty()) {
        const QRectF bounds = m_path.boundingRect();
        QTransform fit;
        fit.translate(rectangle.x(), rectangle.y());
        fit.scale(bounds.width() > 0 ? rectangle.width() / bounds.width() : 1.0,
                  bounds.height() > 0 ? rectangle.height() / bounds.height() : 1.0);
        fit.translate(-bounds.x(), -bounds.y());
        m_path = fit.map(m_path);
    }
    m_frame = rectangle;
    return getShape();
}

bool ImageAreaShape::getNeedsMask() const
{
    return m_type != QLatin1String(RECTANGLE) || m_area->getLayer()->getLayerRotation() != 0.0f
           || !m_area->getUserMaskFile().isEmpty();
}

void ImageAreaShape::checkStop()
{
    if (TemplateDesigner::getSaveManager().getStopRequest())
        throw SaveInterruptedException(this);
}

QRectF ImageAreaShape::getRotatedImageSize(
    const QRectF &layer, double half, const CropSet *crop, const ImageData *image, double rotation)
{
    if (!image || !crop) {
        const QRectF box = shapeTurnedBox(QRectF(0, 0, layer.width(), layer.height()), rotation);
        return QRectF(0, 0, box.width(), box.height());
    }
    const QSize size = image->getHighResSize().value_or(QSize(100, 100));
    const double cx = crop->getX(), cy = crop->getY(), cw = crop->getWidth(), ch = crop->getHeight();
    const double aspect = (cw * size.width()) / (ch * size.height());
    double shownWidth = layer.height() * aspect;
    double shownHeight = layer.height();
    if (layer.width() / layer.height() > aspect) {
        shownWidth = layer.width();
        shownHeight = layer.width() / aspect;
    }
    const double wi = shownWidth / cw;
    const double hi = shownHeight / ch;
    const QRectF cropped(cx * wi + half, cy * hi + half, shownWidth, shownHeight);
    const QRectF photograph(0, 0, wi + 2 * half, hi + 2 * half);
    const QRectF turned = shapeTurnedBox(photograph, rotation);
    QTransform turn;
    turn.translate(photograph.center().x(), photograph.center().y());
    turn.rotate(rotation);
    turn.translate(-photograph.center().x(), -photograph.center().y());
    double mx = std::numeric_limits<double>::max();
    double my = std::numeric_limits<double>::max();
    for (const QPointF &corner : Layer::getRotatedPoints(cropped, 100.0 * crop->getCropSetRotation())) {
        const QPointF p = turn.map(corner);
        mx = std::min(mx, p.x());
        my = std::min(my, p.y());
    }
    return QRectF(mx - (wi + 2 * half) / 2 + turned.width() / 2 - half,
                  my - (hi + 2 * half) / 2 + turned.height() / 2 - half,
                  turned.width(),
                  turned.height());
}

IoStatus ImageAreaShape::saveImage(const QImage &picture, const QString &file)
{
    FileUtils::makeParentExist(file);
    const ImageStatus saved = ImageUtils::saveJPEG(picture, file, 0.95f);
    if (!saved)
        return IoStatus::failure(file, saved.errorMessage());
    return IoStatus::success();
}

void ImageAreaShape::setRenderingHints(QPainter &g)
{
    g.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

QImage ImageAreaShape::invertColor(const QImage &picture)
{
    QImage inverted = picture.convertToFormat(QImage::Format_RGB32);
    inverted.invertPixels(QImage::InvertRgb);
    return inverted;
}

// One generator serves every outline; a user mask only lightens the image mask where it hides
// the photograph, so unrotated ellipses and user masks are drawn as the outline generator draws.
IoStatus ImageAreaShape::generateMaskImages()
{
    if (!getNeedsMask())
        return IoStatus::success();
    if (TemplateDesigner::getSaveManager().getStopRequest())
        return IoStatus::success();
    Layer *layer = m_area->getLayer();
    DigitalCanvas *canvas = m_area->getCanvas();
    const double dpi = MASK_DPI;
    const double pageWidth = canvas->getCanvasWidth();
    const double pageHeight = canvas->getCanvasHeight();
    const QRectF fractions = layer->getLayerPercentagePosition();
    const QRectF box(fractions.x() * dpi * pageWidth,
                     fractions.y() * dpi * pageHeight,
                     fractions.width() * dpi * pageWidth,
                     fractions.height() * dpi * pageHeight);
    const double w = box.width();
    const double h = box.height();
    const double s = canvas->getWidth() > 0 ? canvas->getPixelStrokeSize(m_area->getBorderSize())
                                                  / canvas->getWidth() * dpi * pageWidth
                                            : 0.0;
    const double half = s / 2;
    const double r = layer->getLayerRotation();
    const float opacity = layer->getOpacity();
    const QColor layerColor = layer->getColor();
    const QColor border = m_area->getBorderColor();
    const bool withImage = m_area->getImageData() != nullptr;

    struct Restore
    {
        ImageAreaShape *shape;
        ~Restore() { shape->resizeShape(QRectF(shape->m_area->getLayer()->getLayerPosition())); }
    } restore{this};

    const QRectF strokedBox = shapeTurnedBox(QRectF(0, 0, w + s, h + s), r);
    QImage mask(std::max(1, PageGeometry::nearest(strokedBox.width())),
                std::max(1, PageGeometry::nearest(strokedBox.height())),
                QImage::Format_RGB32);
    const QRectF imagePlace
        = getRotatedImageSize(box, half, m_area->getCropSet().get(), m_area->getImageData().get(), r);
    QImage imageCanvas;
    if (withImage)
        imageCanvas = QImage(std::max(1, PageGeometry::nearest(imagePlace.width())),
                             std::max(1, PageGeometry::nearest(imagePlace.height())),
                             QImage::Format_RGB32);
    if (mask.isNull() || (withImage && imageCanvas.isNull()))
        throw std::bad_alloc();

    const QPainterPath outline = resizeShape(QRectF(0, 0, w, h));
    QPen stroke(border, s, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    stroke.setMiterLimit(10);
    QTransform place;
    place.translate(half + (strokedBox.width() - (w + s)) / 2, half + (strokedBox.height() - (h + s)) / 2);
    place.translate(w / 2, h / 2);
    place.rotate(r);
    place.translate(-w / 2, -h / 2);

    std::function<void(QPainter &)> overlay;
    const auto pass = [&](const QColor &background,
                          const QColor &fill,
                          std::optional<QColor> strokeColor,
                          const QString &file) -> IoStatus {
        checkStop();
        {
            QPainter g(&mask);
            setRenderingHints(g);
            g.fillRect(mask.rect(), background);
            g.setTransform(place);
            g.fillPath(outline, fill);
            if (overlay)
                overlay(g);
            if (strokeColor && s > 0) {
                stroke.setColor(*strokeColor);
                g.strokePath(outline, stroke);
            }
        }
        QImage saved = mask;
        if (withImage) {
            QPainter g(&imageCanvas);
            setRenderingHints(g);
            g.fillRect(imageCanvas.rect(), background);
            g.drawImage(QPointF(imagePlace.x(), imagePlace.y()), mask);
            g.end();
            saved = imageCanvas;
        }
        checkStop();
        const IoStatus status = saveImage(saved, file);
        if (status)
            TemplateDesigner::getSaveManager().incrementSavedFiles();
        return status;
    };

    const QColor frameFill = opacity == 1.0f && withImage ? border : layerColor;
    IoStatus status = pass(border, frameFill, border, m_area->createImageFrameFile());
    if (!status)
        return status;

    QColor frameMaskFill;
    if (layerColor.alpha() == 0)
        frameMaskFill = Qt::white;
    else if (opacity != 1.0f)
        frameMaskFill = shapeGrey(withImage ? PageGeometry::nearest(opacity * 255.0)
                                            : PageGeometry::nearest((1.0 - opacity) * 255.0));
    else
        frameMaskFill = withImage ? Qt::white : Qt::black;
    status = pass(Qt::white, frameMaskFill, QColor(Qt::black), m_area->getImageFrameMaskFile());
    if (!status)
        return status;

    const QColor imageMaskFill = layerColor.alpha() == 0
                                     ? shapeGrey(PageGeometry::nearest((1.0 - opacity) * 255.0))
                                     : QColor(Qt::black);
    // A user mask (white shown) hides the photograph where it is black: turned into the file
    // convention, it lightens the image mask inside the outline.
    QImage hidden;
    if (!m_area->getUserMaskFile().isEmpty()) {
        const ImageResult<QImage> user = ImageUtils::getImage(m_area->getUserMaskFile());
        if (user) {
            hidden = invertColor(
                ImageUtils::toBlackAndWhite(user.value()).convertToFormat(QImage::Format_RGB32));
            if (m_area->getUserMaskRotation() != 0.0f)
                hidden = ImageUtils::rotateImage(hidden, m_area->getUserMaskRotation(), QColor(Qt::white));
        }
    }
    overlay = hidden.isNull() ? std::function<void(QPainter &)>() : [&](QPainter &g) {
        g.setCompositionMode(QPainter::CompositionMode_Lighten);
        g.drawImage(QRectF(0, 0, w, h), hidden);
    };
    return pass(Qt::white, imageMaskFill, std::nullopt, m_area->createImageMaskFile());
}

} // namespace orvella
