/*
 * Keeps the outline of an image area (rectangle, ellipse or free path) and draws the three JPEG
 * files a page save needs for it: the frame picture, the frame mask and the image mask. In the
 * finished masks black means shown and white hidden. generateMaskImages() measures the layer in
 * pixels at MASK_DPI and hands the measures to one of two generators, which draw into a mask the
 * size of the turned layer and save it through saveMaskPicture(). Both generators resize the
 * shared outline to the mask's scale, so it has to be put back afterwards. A stop request during
 * the work leaves as an exception, file errors as an IoStatus.
 */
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

// An unknown or missing type gets the constructor's default. Handing it on would turn it into a
// general path, since setShapeType() takes every name it does not know for one.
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

// Rectangle and ellipse drop the path and fall back to a unit frame, so the caller has to resize
// the shape afterwards. A general path keeps the frame and path already held.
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

// A general path that has no path yet is outlined by its frame, so callers get a closed outline
// for every type.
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
    // The constructor runs setShapeType(), which resets the frame, so frame and path are copied
    // after it.
    auto copy = std::make_unique<ImageAreaShape>(area, m_type);
    copy->m_frame = m_frame;
    copy->m_path = m_path;
    return copy;
}

// Fits the outline into the rectangle. A free path is itself replaced by the stretched one, so
// each resize starts from the result of the last and proportions are not kept.
QPainterPath ImageAreaShape::resizeShape(const QRectF &rectangle)
{
    if (m_type == QLatin1String(GENERAL_PATH) && !m_path.isEmpty()) {
        const QRectF bounds = m_path.boundingRect();
        // QTransform applies the step added last first: the path moves to the origin, is scaled,
        // then moves to its new place. With bounds at (10, 20) of 50 by 40 and a target of 100 by
        // 100 at the origin, the scales are 2 and 2.5 and the point (35, 40) lands on (50, 50). A
        // flat path keeps scale 1 in its flat direction, which avoids a division by zero.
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

// An upright rectangle without a user mask is the one case that needs no files;
// generateMaskImages() then returns success without writing.
bool ImageAreaShape::getNeedsMask() const
{
    return m_type != QLatin1String(RECTANGLE) || m_area->getLayer()->getLayerRotation() != 0.0f
           || !m_area->getUserMaskFile().isEmpty();
}

// Throws instead of returning a status, so that a stop leaves the nested drawing steps at once.
// Callers must keep their clean-up in destructors.
void ImageAreaShape::checkStop()
{
    if (TemplateDesigner::getSaveManager().getStopRequest())
        throw SaveInterruptedException(this);
}

// Gives the size of the canvas that holds the whole turned photograph, border margin included, and
// as its top left corner the place in it where the layer's mask goes. Without a picture or crop it
// is the layer's turned box at the origin.
QRectF ImageAreaShape::getRotatedImageSize(
    const QRectF &layer, double half, const CropSet *crop, const ImageData *image, double rotation)
{
    if (!image || !crop) {
        const QRectF box = shapeTurnedBox(QRectF(0, 0, layer.width(), layer.height()), rotation);
        return QRectF(0, 0, box.width(), box.height());
    }
    const QSize size = image->getHighResSize().value_or(QSize(100, 100));
    const double cx = crop->getX(), cy = crop->getY(), cw = crop->getWidth(), ch = crop->getHeight();
    // The crop is given in fractions of the picture, so its aspect needs the pixel size. The shown
    // part covers the layer and may overhang on one side: a full crop of 4000 by 3000 (aspect
    // 1.33) on a layer of 300 by 200 (1.5) is shown at 300 by 225, on a layer of 200 by 300 at 400
    // by 300.
    const double aspect = (cw * size.width()) / (ch * size.height());
    double shownWidth = layer.height() * aspect;
    double shownHeight = layer.height();
    if (layer.width() / layer.height() > aspect) {
        shownWidth = layer.width();
        shownHeight = layer.width() / aspect;
    }
    // Dividing by the crop's fraction gives the size of the whole photograph: a crop of half the
    // width shown 300 wide means a photograph 600 wide.
    const double wi = shownWidth / cw;
    const double hi = shownHeight / ch;
    const QRectF cropped(cx * wi + half, cy * hi + half, shownWidth, shownHeight);
    const QRectF photograph(0, 0, wi + 2 * half, hi + 2 * half);
    const QRectF turned = shapeTurnedBox(photograph, rotation);
    QTransform turn;
    turn.translate(photograph.center().x(), photograph.center().y());
    turn.rotate(rotation);
    turn.translate(-photograph.center().x(), -photograph.center().y());
    // The crop's corners are turned by its own rotation, then with the photograph about the
    // photograph's centre; their smallest x and y are the top left of the box around them.
    double mx = std::numeric_limits<double>::max();
    double my = std::numeric_limits<double>::max();
    for (const QPointF &corner : Layer::getRotatedPoints(cropped, 100.0 * crop->getCropSetRotation())) {
        const QPointF p = turn.map(corner);
        mx = std::min(mx, p.x());
        my = std::min(my, p.y());
    }
    // Moves that corner from the photograph's coordinates to those of its turned box, then back by
    // half the stroke, because the mask starts at the border's outer edge. Unturned, this comes to
    // cx * wi: 150 for a crop starting at 0.25 of a width of 600.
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

// Draws the files only if the shape needs them. A stop already requested here counts as success
// with nothing written; once drawing has begun, checkStop() throws instead.
IoStatus ImageAreaShape::generateMaskImages()
{
    if (!getNeedsMask())
        return IoStatus::success();
    if (TemplateDesigner::getSaveManager().getStopRequest())
        return IoStatus::success();
    Layer *layer = m_area->getLayer();
    DigitalCanvas *canvas = m_area->getLayer()->getCanvas();
    const double dpi = MASK_DPI;
    const double pageWidth = canvas->getCanvasWidth();
    const double pageHeight = canvas->getCanvasHeight();
    const QRectF fractions = layer->getLayerPercentagePosition();
    MaskMeasures m;
    // The layer's place is a fraction of the page, so half of a page 10 wide becomes 5 * MASK_DPI
    // pixels.
    m.box = QRectF(fractions.x() * dpi * pageWidth,
                   fractions.y() * dpi * pageHeight,
                   fractions.width() * dpi * pageWidth,
                   fractions.height() * dpi * pageHeight);
    m.w = m.box.width();
    m.h = m.box.height();
    // Converts a border size to mask pixels by taking the stroke's share of the canvas width on
    // screen and applying it to the page width at MASK_DPI. A canvas without width gives no
    // stroke.
    const auto labStroke = [&](float borderSize) {
        return canvas->getWidth() > 0
                   ? canvas->getPixelStrokeSize(borderSize) / canvas->getWidth() * dpi * pageWidth
                   : 0.0;
    };
    m.s = labStroke(m_area->getBorderSize());
    m.unitStroke = labStroke(1.0f);
    m.half = m.s / 2;
    m.r = layer->getLayerRotation();
    m.opacity = layer->getOpacity();
    m.layerColor = layer->getColor();
    m.border = m_area->getBorderColor();
    m.withImage = m_area->getImageData() != nullptr;

    // The generators resize the outline to the mask's scale. The destructor returns it to the
    // layer's position on every way out, including the exceptions of checkStop() and a failed
    // allocation.
    struct Restore
    {
        ImageAreaShape *shape;
        ~Restore() { shape->resizeShape(QRectF(shape->m_area->getLayer()->getLayerPosition())); }
    } restore{this};

    // A user mask needs the extra working canvas and its cut, and an upright ellipse takes the
    // same way. Turned rectangles and ellipses without a user mask, and free paths, go to the
    // simpler generator.
    if (!m_area->getUserMaskFile().isEmpty() || (m_type == QLatin1String(ELLIPSE) && m.r == 0))
        return generateUserMaskMasks(m);
    return generateOutlineMasks(m);
}

// The grey of the frame mask inside the outline, where white hides the frame so that the
// photograph is seen. At opacity 0.6 it is 153 with a picture and 102 without one; full opacity
// gives the two ends, white and black.
QColor ImageAreaShape::frameMaskGrey(const MaskMeasures &m)
{
    if (m.opacity != 1.0f)
        return shapeGrey(m.withImage ? PageGeometry::nearest(m.opacity * 255.0)
                                     : PageGeometry::nearest((1.0 - m.opacity) * 255.0));
    return m.withImage ? QColor(Qt::white) : QColor(Qt::black);
}

// Writes one finished mask. With a picture the mask is first laid into the photograph-sized canvas
// at the given place, and the background colour fills the rest; a null canvas means the mask is
// saved as it is.
IoStatus ImageAreaShape::saveMaskPicture(const QImage &mask,
                                         QImage &imageCanvas,
                                         const QPointF &place,
                                         const QColor &background,
                                         const QString &file)
{
    const QImage *saved = &mask;
    if (!imageCanvas.isNull()) {
        QPainter g(&imageCanvas);
        setRenderingHints(g);
        // The same canvas serves all three files, so the one before must be painted over
        // completely.
        g.fillRect(imageCanvas.rect(), background);
        g.drawImage(place, mask);
        g.end();
        saved = &imageCanvas;
    }
    // The last chance to stop before the file is written. The counter goes up only for a file that
    // was saved.
    checkStop();
    const IoStatus status = saveImage(*saved, file);
    if (status)
        TemplateDesigner::getSaveManager().incrementSavedFiles();
    return status;
}

IoStatus ImageAreaShape::generateOutlineMasks(const MaskMeasures &m)
{
    const double w = m.w, h = m.h, s = m.s, half = m.half, r = m.r;
    const QRectF strokedBox = shapeTurnedBox(QRectF(0, 0, w + s, h + s), r);
    // The mask holds the turned layer with its stroke. At least one pixel a side keeps a tiny
    // layer from making a null image, so a null image below means that memory ran out.
    QImage mask(std::max(1, PageGeometry::nearest(strokedBox.width())),
                std::max(1, PageGeometry::nearest(strokedBox.height())),
                QImage::Format_RGB32);
    const QRectF imagePlace
        = getRotatedImageSize(m.box, half, m_area->getCropSet().get(), m_area->getImageData().get(), r);
    QImage imageCanvas;
    if (m.withImage)
        imageCanvas = QImage(std::max(1, PageGeometry::nearest(imagePlace.width())),
                             std::max(1, PageGeometry::nearest(imagePlace.height())),
                             QImage::Format_RGB32);
    if (mask.isNull() || (m.withImage && imageCanvas.isNull()))
        throw std::bad_alloc();

    const QPainterPath outline = resizeShape(QRectF(0, 0, w, h));
    QPen stroke(m.border, s, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    stroke.setMiterLimit(10);
    QTransform place;
    // Read from the last step up: the outline turns about its own centre, then moves so that its
    // stroked box fills the mask. For 200 by 100, stroke 10 and 90 degrees the mask is 110 by 210,
    // the shift is (-45, 55), and the centre (100, 50) lands on (55, 105), the middle of the mask.
    place.translate(half + (strokedBox.width() - (w + s)) / 2, half + (strokedBox.height() - (h + s)) / 2);
    place.translate(w / 2, h / 2);
    place.rotate(r);
    place.translate(-w / 2, -h / 2);

    // One file: background over the whole mask, the outline filled, the stroke on top if asked
    // for. The background is painted before the transform is set, so that it reaches the corners
    // beside a turned layer.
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
            // Qt draws a pen of width 0 as a one-pixel line, so a missing border must be skipped
            // and not stroked with 0.
            if (strokeColor && s > 0) {
                stroke.setColor(*strokeColor);
                g.strokePath(outline, stroke);
            }
        }
        return saveMaskPicture(mask, imageCanvas, imagePlace.topLeft(), background, file);
    };

    // Under an opaque photograph the whole frame picture takes the border colour, so no layer
    // colour can show along the photograph's edge.
    const QColor frameFill = m.opacity == 1.0f && m.withImage ? m.border : m.layerColor;
    IoStatus status = pass(m.border, frameFill, m.border, m_area->createImageFrameFile());
    if (!status)
        return status;
    // A fully transparent layer colour hides the frame inside the outline and leaves just the
    // border, whose black stroke shows it.
    const QColor frameMaskFill = m.layerColor.alpha() == 0 ? QColor(Qt::white) : frameMaskGrey(m);
    status = pass(Qt::white, frameMaskFill, QColor(Qt::black), m_area->getImageFrameMaskFile());
    if (!status)
        return status;
    // Without a layer colour to blend with, the opacity goes into the image mask itself: 0.6 gives
    // grey 102. Otherwise the image mask is plainly black inside, as the frame mask already
    // carries the opacity.
    const QColor imageMaskFill = m.layerColor.alpha() == 0
                                     ? shapeGrey(PageGeometry::nearest((1.0 - m.opacity) * 255.0))
                                     : QColor(Qt::black);
    return pass(Qt::white, imageMaskFill, std::nullopt, m_area->createImageMaskFile());
}

// Draws the same three files when a user mask cuts the photograph, and for an upright ellipse. The
// mask contents are put together upright on the working canvas, which has a margin of half a
// stroke on each side, and are then turned into the mask.
IoStatus ImageAreaShape::generateUserMaskMasks(const MaskMeasures &m)
{
    const double w = m.w, h = m.h, s = m.s, half = m.half, r = m.r;
    const QString userMask = m_area->getUserMaskFile();
    const float userMaskRotation = m_area->getUserMaskRotation();
    const bool masked = !userMask.isEmpty();
    const bool rotated = r != 0;
    const bool clear = m.layerColor.alpha() == 0;
    const bool bordered = m_area->getBorderSize() > 0;
    const int wn = PageGeometry::nearest(w);
    const int hn = PageGeometry::nearest(h);

    const QRectF strokedBox = shapeTurnedBox(QRectF(0, 0, w + s, h + s), r);
    QImage mask(std::max(1, PageGeometry::nearest(strokedBox.width())),
                std::max(1, PageGeometry::nearest(strokedBox.height())),
                QImage::Format_RGB32);
    // Unturned, the files cover the layer box only.
    const QRectF imagePlace
        = rotated
              ? getRotatedImageSize(m.box, half, m_area->getCropSet().get(), m_area->getImageData().get(), r)
              : QRectF(0, 0, w + s, h + s);
    QImage imageCanvas;
    if (m.withImage)
        imageCanvas = QImage(std::max(1, PageGeometry::nearest(imagePlace.width())),
                             std::max(1, PageGeometry::nearest(imagePlace.height())),
                             QImage::Format_RGB32);
    QImage working(std::max(1, PageGeometry::nearest(wn + s)),
                   std::max(1, PageGeometry::nearest(hn + s)),
                   QImage::Format_RGB32);
    if (mask.isNull() || working.isNull() || (m.withImage && imageCanvas.isNull()))
        throw std::bad_alloc();
    working.fill(Qt::black);

    // A turned layer without border cuts a masked picture with hard edges, so that no blended
    // seam shows between the photograph and the frame.
    const bool smooth = !(rotated && !bordered && masked);
    const auto hints = [smooth](QPainter &g) {
        if (smooth)
            setRenderingHints(g);
        else
            g.setRenderHint(QPainter::Antialiasing, false);
    };
    const auto pen = [](const QColor &colour, double width) {
        QPen stroke(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        stroke.setMiterLimit(10);
        return stroke;
    };
    const QPainterPath outline = resizeShape(QRectF(0, 0, wn, hn));
    const QRectF bounds = outline.boundingRect();
    const QPointF off(half + (strokedBox.width() - (w + s)) / 2, half + (strokedBox.height() - (h + s)) / 2);
    // Two transforms for one placement: place takes points of the outline, workingPlace points of
    // the working canvas, which lie half a stroke further right and down. Both bring a given point
    // of the layer to the same spot in the mask, so any change to one has to be made to the other.
    QTransform place;
    place.translate(off.x(), off.y());
    place.translate(w / 2, h / 2);
    place.rotate(r);
    place.translate(-w / 2, -h / 2);
    QTransform workingPlace;
    workingPlace.translate(off.x() - half, off.y() - half);
    workingPlace.translate(half + w / 2, half + h / 2);
    workingPlace.rotate(r);
    workingPlace.translate(-(half + w / 2), -(half + h / 2));
    const QColor grey = frameMaskGrey(m);
    // The user mask (white shown) cuts the working canvas over the outline; what it hides
    // becomes black.
    const auto cutWorking = [&] {
        const QImage cut
            = ImageArea::applyMask(working, bounds.translated(half, half), userMask, userMaskRotation);
        working.fill(Qt::black);
        QPainter g(&working);
        g.drawImage(0, 0, cut);
    };
    const auto onWorking = [&](const std::function<void(QPainter &)> &draw) {
        QPainter g(&working);
        hints(g);
        g.translate(half, half);
        draw(g);
    };

    // Frame picture.
    checkStop();
    // With a user mask the layer colour is needed even under an opaque photograph, because it
    // shows where the user mask hides the photograph.
    const QColor frameFill = m.opacity == 1.0f && !masked && m.withImage ? m.border : m.layerColor;
    {
        QPainter g(&mask);
        hints(g);
        g.fillRect(mask.rect(), m.border);
        g.setTransform(place);
        g.fillPath(outline, frameFill);
        // A turned, masked layer without border gets a thin stroke in the fill colour, which
        // carries the fill a little beyond the outline so that the background does not show at the
        // edge.
        if (bordered && s > 0)
            g.strokePath(outline, pen(m.border, s));
        else if (!bordered && rotated && masked && !clear && m.unitStroke > 0)
            g.strokePath(outline, pen(frameFill, m.unitStroke));
    }
    IoStatus status
        = saveMaskPicture(mask, imageCanvas, imagePlace.topLeft(), m.border, m_area->createImageFrameFile());
    if (!status)
        return status;

    // Frame mask.
    checkStop();
    onWorking([&](QPainter &g) { g.fillPath(outline, grey); });
    // With a layer colour, the black that the cut leaves where the user mask hides the photograph
    // shows the frame there. With a clear colour nothing of the frame may show, so the whole box
    // turns white.
    if (masked && !clear) {
        cutWorking();
    } else if (masked) {
        onWorking([&](QPainter &g) { g.fillRect(bounds, Qt::white); });
    } else {
        // The working canvas starts out black, which would show the frame. For an ellipse the
        // white therefore also covers the stroke's margin, and the grey goes back inside the
        // outline only.
        const QRectF cleared
            = m_type == QLatin1String(ELLIPSE) ? bounds.adjusted(-half, -half, half, half) : bounds;
        onWorking([&](QPainter &g) {
            g.fillRect(cleared, Qt::white);
            if (!clear)
                g.fillPath(outline, grey);
        });
    }
    if (s > 0)
        onWorking([&](QPainter &g) { g.strokePath(outline, pen(bordered ? Qt::black : Qt::white, s)); });
    {
        QPainter g(&mask);
        hints(g);
        g.fillRect(mask.rect(), Qt::white);
        g.setTransform(workingPlace);
        g.drawImage(0, 0, working);
    }
    status = saveMaskPicture(
        mask, imageCanvas, imagePlace.topLeft(), Qt::white, m_area->getImageFrameMaskFile());
    if (!status)
        return status;

    // Image mask, drawn with white shown and turned into the file convention at the end.
    checkStop();
    // The frame mask's border and cut are still on the working canvas, so the outline is filled
    // afresh before the user mask is applied again.
    onWorking([&](QPainter &g) { g.fillPath(outline, grey); });
    {
        QPainter g(&mask);
        hints(g);
        // In the turned, masked case the mask itself is not inverted later, so its surroundings
        // are painted white, the finished value for hidden, from the start.
        g.fillRect(mask.rect(), rotated && masked ? Qt::white : Qt::black);
        g.setTransform(place);
        if (!masked) {
            g.fillRect(bounds, Qt::black);
            g.fillPath(outline, grey);
        } else if (!clear) {
            g.fillPath(outline, rotated ? QColor(Qt::white) : grey);
        }
    }
    if (masked) {
        // The photograph stays hidden where the user mask is black under every layer colour.
        cutWorking();
        // Only the working canvas is inverted here, so the grey 153 of opacity 0.6 becomes 102 and
        // the black left by the cut becomes white, hidden.
        const QImage inverted = invertColor(working);
        QPainter g(&mask);
        hints(g);
        g.setTransform(workingPlace);
        g.drawImage(0, 0, inverted);
        // A white line along the turned outline hides the photograph's outermost pixels, where the
        // turned edge could let it show past the frame.
        if (rotated && m.unitStroke > 0) {
            g.setTransform(place);
            g.strokePath(outline, pen(Qt::white, m.unitStroke));
        }
    } else {
        // Without a user mask everything was drawn with white shown, so the whole mask is
        // inverted: the black surroundings become white and hide the photograph outside the
        // ellipse.
        mask = invertColor(mask);
    }
    return saveMaskPicture(mask, imageCanvas, imagePlace.topLeft(), Qt::white, m_area->createImageMaskFile());
}

} // namespace orvella
