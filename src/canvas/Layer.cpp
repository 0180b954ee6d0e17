/*
 * Keeps a layer's place as page fractions, turns it into canvas pixels on demand, and paints,
 * clones and masks the layer from there. Two records describe the place: m_location, and the
 * optional m_roundedLocation, whose width and height slots hold the right and bottom edges.
 * getLayerPosition prefers those edges, so code that moves m_location also replaces or drops them.
 * Turning the layer or changing its opacity marks the shadow or the mask file as out of date, and
 * generateOpacityMask later writes the mask and clears its mark. Image areas and the shadow belong
 * to the layer, the caption to the canvas.
 */
#include "canvas/Layer.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"
#include "canvas/CaptionLayer.h"
#include "canvas/DesignerViews.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageShadow.h"
#include "canvas/LayerElement.h"
#include "canvas/PageGeometry.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "proofing/TextStyle.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace orvella {

// Layers whose tops differ by at most 5 pixels count as one row and are ordered by their left
// edges. Tops at 100 and 104 compare by x, while 100 and 106 give -6, so the first layer comes
// first. The result depends on the canvas's current pixel size, and turned layers are compared by
// their unturned rectangles.
int Layer::LayerComparator::compare(const Layer *a, const Layer *b) const
{
    if (!a || !b)
        return 0;
    const QRectF first = a->getBounds();
    const QRectF second = b->getBounds();
    const int rows = static_cast<int>(std::ceil(first.y() - second.y()));
    if (std::abs(rows) > 5)
        return rows;
    return static_cast<int>(std::ceil(first.x() - second.x()));
}

// Leaves the place empty, the sequence number at -1 and the layer without image areas, so the
// caller has to fill these in.
Layer::Layer(DigitalCanvas *canvas, ImageProject *project)
    : m_project(project)
    , m_canvas(canvas)
{}

Layer::Layer(DigitalCanvas *canvas,
             int sequence,
             const QRectF &location,
             ImageProject *project,
             const QColor &color,
             bool clientOnly)
    : m_sequence(sequence)
    , m_color(color)
    , m_project(project)
    , m_canvas(canvas)
    , m_location(location)
    , m_clientOnly(clientOnly)
{}

Layer::Layer(DigitalCanvas *canvas,
             int sequence,
             const QRectF &location,
             ImageProject *project,
             const QColor &color,
             float opacity,
             bool clientOnly)
    : m_opacity(opacity)
    , m_sequence(sequence)
    , m_color(color)
    , m_project(project)
    , m_canvas(canvas)
    , m_location(location)
    , m_clientOnly(clientOnly)
{
    // The area receives this layer's pointer while the layer is still being built, so it is
    // created in the body, once the fields hold their values.
    addImageArea(std::make_unique<ImageArea>(
        QRectF(0, 0, 1, 1), QString::fromLatin1(ImageAreaShape::RECTANGLE), this, nullptr, nullptr, project));
}

Layer::~Layer()
{
    // A virtual call in a destructor runs this class's flush, not an override, so a derived layer
    // with more to stop has to do that in its own destructor.
    flush();
}

QString Layer::getBaseTag() const
{
    return m_clientOnly ? QStringLiteral("ClientOnlyLayer") : QStringLiteral("Layer");
}

// Values are gathered before any field is written, so a missing or malformed X, Y, Width or Height
// leaves the layer's place as it was. The canvas needs its version and size by now, because both
// decide how the location is stored.
IoStatus Layer::openLocation(const pugi::xml_node &element)
{
    double values[4];
    const char *names[4] = {"X", "Y", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
        const QString text = XmlUtils::getNodeValue(element, QString::fromLatin1(names[i]));
        const std::optional<double> value = NumberText::toDoubleWithinInt(text);
        if (!value)
            return IoStatus::failure(text.isNull()
                                         ? QStringLiteral("Missing ") + QString::fromLatin1(names[i])
                                         : NumberText::forInputString(text));
        values[i] = *value;
    }
    const double x = values[0], y = values[1], width = values[2], height = values[3];
    const std::optional<double> maxXRead
        = NumberText::toDoubleWithinInt(XmlUtils::getNodeValue(element, QStringLiteral("MaxX")));
    const std::optional<double> maxYRead
        = NumberText::toDoubleWithinInt(XmlUtils::getNodeValue(element, QStringLiteral("MaxY")));
    double maxX = x + width;
    double maxY = y + height;
    // The edges count only as a pair; with one of them missing or unreadable, both are derived
    // from position and size.
    if (maxXRead && maxYRead) {
        maxX = *maxXRead;
        maxY = *maxYRead;
    }
    m_roundedLocation = QRectF(x, y, maxX, maxY);
    // Canvases above version 1.1 keep the fractions as read. For the others the location is moved
    // onto whole pixels of the current canvas size.
    if (m_canvas->getCanvasVersionValue() > 1.1) {
        m_location = QRectF(x, y, width, height);
        return IoStatus::success();
    }
    const double w = m_canvas->getWidth();
    const double h = m_canvas->getHeight();
    // A canvas without a size has no pixels to round to and would cause a division by zero, so the
    // size is taken straight from the edges.
    if (w <= 0 || h <= 0) {
        m_location = QRectF(x, y, maxX - x, maxY - y);
        return IoStatus::success();
    }
    // Edges are rounded rather than the width, so that neighbours sharing an edge land on the same
    // pixel. On a canvas 1000 wide, x 0.1004 and MaxX 0.5006 become pixels 100 and 501, stored as
    // x 0.1 and width 0.401.
    const int px = PageGeometry::nearest(w * x), py = PageGeometry::nearest(h * y);
    const int pr = PageGeometry::nearest(w * maxX), pb = PageGeometry::nearest(h * maxY);
    m_location = QRectF(px / w, py / h, (pr - px) / w, (pb - py) / h);
    return IoStatus::success();
}

void Layer::appendXML(pugi::xml_node parent, bool identity, bool imageData)
{
    pugi::xml_node element = LayerElement::appendCommon(*this, parent, getLayerType(), true, true);
    for (const std::unique_ptr<ImageArea> &area : m_imageAreas)
        area->appendXML(element.append_child("ImageArea"), identity, imageData);
    LayerElement::appendShadow(*this, element, identity, imageData);
}

// Returns null without a canvas, which supplies the sequence number. The constructor used here
// adds the image area, so the area pointer below is not null. The shape is set before
// copyLayerSettings because a new shadow takes its outline type from the layer's first image area.
std::unique_ptr<Layer> Layer::cloneLayer() const
{
    if (!m_canvas)
        return nullptr;
    // Opacity starts at 1.0 because copyLayerSettings passes on only a different value.
    auto copy = std::make_unique<Layer>(
        m_canvas, m_canvas->getNextLayerSequenceNum(), m_location, m_project, m_color, 1.0f, false);
    ImageArea *area = copy->getFirstImageArea();
    if (const ImageArea *first = getFirstImageArea()) {
        area->setShapeType(first->getShapeObject().getShapeType());
        if (first->getBorderSize() != 0.0f) {
            area->setBorderSize(first->getBorderSize());
            area->setBorderColor(first->getBorderColor());
        }
    }
    copyLayerSettings(*this, *copy);
    return copy;
}

// Rounds left and right separately and subtracts, instead of rounding the width. With 1000 pixels,
// a layer ending at 0.3334 and one starting there both use pixel 333 and meet exactly. Without a
// canvas, or with one of zero size, the result is an empty rectangle at the origin.
QRect Layer::getLayerPosition() const
{
    const double w = m_canvas ? m_canvas->getWidth() : 0;
    const double h = m_canvas ? m_canvas->getHeight() : 0;
    const double right = m_roundedLocation ? m_roundedLocation->width() : m_location.x() + m_location.width();
    const double bottom
        = m_roundedLocation ? m_roundedLocation->height() : m_location.y() + m_location.height();
    const int left = PageGeometry::nearest(m_location.x() * w);
    const int top = PageGeometry::nearest(m_location.y() * h);
    return QRect(left, top, PageGeometry::nearest(right * w) - left, PageGeometry::nearest(bottom * h) - top);
}

// The edge slots are turned back into a size by subtracting the position: x 0.25 with a right edge
// of 0.75 gives width 0.5.
QRectF Layer::getLayerPercentagePosition() const
{
    if (!m_roundedLocation)
        return m_location;
    return QRectF(m_location.x(),
                  m_location.y(),
                  m_roundedLocation->width() - m_location.x(),
                  m_roundedLocation->height() - m_location.y());
}

void Layer::setLayerPercentageLocation(const QRectF &fractions)
{
    m_location = fractions;
    // The old edges would still win in getLayerPosition and stretch the layer from its new corner
    // to its former right and bottom.
    m_roundedLocation.reset();
}

QRectF Layer::getLayerPercentages() const
{
    if (m_roundedLocation)
        return QRectF(
            m_location.x(), m_location.y(), m_roundedLocation->width(), m_roundedLocation->height());
    return QRectF(m_location.x(),
                  m_location.y(),
                  m_location.x() + m_location.width(),
                  m_location.y() + m_location.height());
}

// Keeps both records in step: edges of 0.2, 0.1, 0.7, 0.4 give a location at 0.2, 0.1 with size
// 0.5 by 0.3.
void Layer::setLayerPercentages(const QRectF &edges)
{
    m_location = QRectF(edges.x(), edges.y(), edges.width() - edges.x(), edges.height() - edges.y());
    m_roundedLocation = edges;
}

// Does nothing while the canvas has no size, which also avoids dividing by zero. On a canvas 1000
// wide, x 10.4 and width 20.3 store a left of 0.01, a width of 0.0203 and a right edge of 0.031,
// so getLayerPosition returns pixels 10 to 31.
void Layer::setLayerLocation(const QRectF &pixels)
{
    const double w = m_canvas->getWidth();
    const double h = m_canvas->getHeight();
    if (w <= 0 || h <= 0)
        return;
    const int left = PageGeometry::nearest(pixels.x());
    const int top = PageGeometry::nearest(pixels.y());
    m_location = QRectF(left / w, top / h, pixels.width() / w, pixels.height() / h);
    m_roundedLocation = QRectF(m_location.x(),
                               m_location.y(),
                               PageGeometry::nearest(pixels.x() + pixels.width()) / w,
                               PageGeometry::nearest(pixels.y() + pixels.height()) / h);
}

// Corners come back in the order top left, top right, bottom right, bottom left of the unturned
// rectangle; positive degrees turn clockwise on screen.
std::array<QPointF, 4> Layer::getRotatedPoints(const QRectF &rectangle, double degrees)
{
    // QTransform applies the last added step first: the centre moves to the origin, the turn
    // happens, and the centre moves back.
    QTransform turn;
    turn.translate(rectangle.center().x(), rectangle.center().y());
    turn.rotate(degrees);
    turn.translate(-rectangle.center().x(), -rectangle.center().y());
    return {turn.map(rectangle.topLeft()),
            turn.map(QPointF(rectangle.right(), rectangle.top())),
            turn.map(rectangle.bottomRight()),
            turn.map(QPointF(rectangle.left(), rectangle.bottom()))};
}

// Gives the upright box around the turned corners. A rectangle of 100 by 50 at the origin turned
// by 90 degrees yields x 25, y -25, width 50 and height 100.
QRectF Layer::getRotatedBounds(const QRectF &rectangle, double degrees)
{
    const std::array<QPointF, 4> points = getRotatedPoints(rectangle, degrees);
    double minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(minX, minY, std::abs(maxX - minX), std::abs(maxY - minY));
}

QRectF Layer::getRotatedBounds() const
{
    return getRotatedBounds(QRectF(getLayerPosition()), m_rotation);
}

// Takes the final angle, not a change of angle. Exactly 90 degrees passes the first test, but the
// turned box must still fit: a layer of 100 by 50 at the canvas's top left is refused there, since
// its box would start at y -25. A layer that already crosses the canvas edge is refused even at 0.
bool Layer::canRotate(float degrees) const
{
    if (std::abs(degrees) > 90.0f)
        return false;
    const QRectF turned = getRotatedBounds(QRectF(getLayerPosition()), degrees);
    return turned.left() >= 0 && turned.top() >= 0 && turned.right() <= m_canvas->getWidth()
           && turned.bottom() <= m_canvas->getHeight();
}

// A refused angle leaves the layer as it was, without any report, so callers that need to know ask
// canRotate first.
void Layer::setLayerRotation(float degrees)
{
    if (!canRotate(degrees))
        return;
    m_rotation = degrees;
    if (m_shadow)
        m_shadow->setShadowModified(true);
    if (ImageArea *first = getFirstImageArea())
        first->resetImageArea();
}

// Tests the sum of the current angle and the step, so small steps cannot add up to more than 90
// degrees. Unlike setLayerRotation it does not reset the first image area, which catches up when
// the user's turning ends (setLayerRotating).
void Layer::rotateLayer(float degrees)
{
    if (!canRotate(m_rotation + degrees))
        return;
    if (m_shadow)
        m_shadow->setShadowModified(true);
    m_rotation += degrees;
}

void Layer::flipLayoutHorizontally()
{
    m_location = QRectF(
        1 - m_location.x() - m_location.width(), m_location.y(), m_location.width(), m_location.height());
    // The stored right edge belongs to the place before the flip.
    m_roundedLocation.reset();
}

void Layer::flipLayoutVertically()
{
    m_location = QRectF(
        m_location.x(), 1 - m_location.y() - m_location.height(), m_location.width(), m_location.height());
    m_roundedLocation.reset();
}

void Layer::rotateLayout90()
{
    m_location = QRectF(
        1 - m_location.y() - m_location.height(), m_location.x(), m_location.height(), m_location.width());
    if (m_shadow)
        m_shadow->rotate90();
    m_roundedLocation.reset();
}

void Layer::setLayerColor(const QColor &color)
{
    m_color = color;
    m_canvas->setCanvasModified(true);
    m_canvas->saveCanvas();
}

// The changed mark is only raised here. Going from 1.0 to 0.5 and back leaves it set until
// generateOpacityMask has succeeded.
void Layer::setOpacity(float opacity)
{
    if (opacity != m_opacity)
        m_opacityChanged = true;
    m_opacity = opacity;
}

QString Layer::getOpacityMaskFile()
{
    if (m_opacityMaskFile.isEmpty() && !m_canvas->getCanvasDir().isEmpty()) {
        const QDir folder(m_canvas->getCanvasDir());
        // The name comes from the clock in milliseconds, and the loop runs until it finds one that
        // no file has. Only the name is chosen here; no file is created.
        do {
            m_opacityMaskFile
                = folder.filePath(QStringLiteral("HR_") + QString::number(QDateTime::currentMSecsSinceEpoch())
                                  + QStringLiteral("_mask"));
        } while (QFileInfo::exists(m_opacityMaskFile));
    }
    return m_opacityMaskFile;
}

// On failure the changed mark stays set, so the mask still counts as due. Running out of memory
// for the picture throws instead of returning a status.
IoStatus Layer::generateOpacityMask()
{
    if (m_opacity == 1.0f) {
        // A document can name a file anywhere, so only one inside the canvas's folder is deleted;
        // any other is merely forgotten.
        if (!m_opacityMaskFile.isEmpty() && CanvasFolder(*m_canvas).isInsideCanvasDir(m_opacityMaskFile)) {
            if (QFileInfo(m_opacityMaskFile).isDir())
                FileUtils::deleteDir(m_opacityMaskFile);
            else
                FileUtils::deleteFile(m_opacityMaskFile);
        }
        m_opacityMaskFile.clear();
        m_opacityChanged = false;
        return IoStatus::success();
    }
    const QString old = m_opacityMaskFile;
    // A mask named outside the canvas's folder must not be overwritten, so it is dropped and
    // getOpacityMaskFile picks a new name inside.
    if (!old.isEmpty() && !CanvasFolder(*m_canvas).isInsideCanvasDir(old))
        m_opacityMaskFile.clear();
    const QString file = getOpacityMaskFile();
    if (file.isEmpty())
        return IoStatus::failure(QStringLiteral("The composite has no folder for its opacity mask"));
    const QSize pixels = getLayerPosition().size();
    QImage mask(pixels.isEmpty() ? QSize(100, 100) : pixels, QImage::Format_Grayscale8);
    if (mask.isNull())
        throw std::bad_alloc();
    // The grey runs against the opacity: 0.6 gives 102, and a fully transparent layer gives 255,
    // which is white.
    mask.fill(PageGeometry::nearest((1.0 - m_opacity) * 255.0));
    const ImageStatus saved = ImageUtils::saveJPEG(mask, file, 1.0f);
    if (!saved)
        return IoStatus::failure(file, saved.errorMessage());
    // A fresh name on every save keeps readers of an older copy from mixing old and new files.
    renameOpacityMaskFile();
    m_opacityChanged = false;
    return IoStatus::success();
}

void Layer::renameOpacityMaskFile()
{
    const QString file = m_opacityMaskFile;
    // A document may name any file: only the canvas's own are moved.
    if (file.isEmpty() || !QFileInfo::exists(file) || !CanvasFolder(*m_canvas).isInsideCanvasDir(file))
        return;
    // getOpacityMaskFile invents a name only when none is stored. The old file still exists at
    // this point, so its name cannot be chosen again, even within the same millisecond.
    m_opacityMaskFile.clear();
    const QString renamed = getOpacityMaskFile();
    if (renamed.isEmpty() || !QFile::rename(file, renamed)) {
        Console::errorLog(QStringLiteral(" THERE WAS AN ERROR RENAMING THE OPACITY MASK"));
        m_opacityMaskFile = file;
    }
}

// The canvas must already point to its new folder, because the mask's name is built from it at
// once. The previous mask file is left on disk, and the changed mark makes a new one due.
void Layer::resetFileNameAndHighRes()
{
    m_opacityMaskFile.clear();
    getOpacityMaskFile();
    m_opacityChanged = true;
    if (m_shadow) {
        m_shadow->resetFileNames();
        m_shadow->setShadowModified(true);
    }
    if (ImageArea *first = getFirstImageArea())
        first->resetFileNames();
}

// The refusal comes before anything is altered, so areas and shadow keep a common shape. It holds
// without a designer or container too; then just the warning is left out.
void Layer::setImageAreaShape(const QString &type)
{
    const bool masked = std::any_of(m_imageAreas.begin(), m_imageAreas.end(), [](const auto &area) {
        return !area->getUserMaskFile().isEmpty();
    });
    if (type != QLatin1String("rectangle") && masked) {
        if (TemplateDesigner *designer = m_canvas->getTemplateDesigner();
            designer && designer->getContainer())
            designer->getContainer()->showWarning(
                QStringLiteral("Cannot Change Shape."),
                QStringLiteral("<html>You cannot change the shape of a layer<p>while you have a mask "
                               "applied. To remove<p>the mask, select the layer, open the Mask<p>Settings "
                               "window through the Effects button<p>and uncheck the \"Apply Mask\" box."));
        return;
    }
    for (const auto &area : m_imageAreas)
        area->setShapeType(type);
    if (m_shadow)
        m_shadow->setShapeType(type);
}

// Order matters: the first area added is the one getFirstImageArea returns, and paintLayer draws
// it last, on top of the others.
void Layer::addImageArea(std::unique_ptr<ImageArea> area)
{
    m_imageAreas.push_back(std::move(area));
}

// The old shadow is flushed while it still exists, since its scale job may be rendering for it.
// Passing null removes the shadow.
void Layer::setShadow(std::unique_ptr<ImageShadow> shadow)
{
    if (m_shadow)
        m_shadow->flush();
    m_shadow = std::move(shadow);
}

// Changes the painter's transform and leaves it so; the caller has to save and restore the painter
// around it.
void Layer::rotateGraphics(QPainter &g) const
{
    if (m_rotation == 0.0f)
        return;
    const QPointF centre = QRectF(getLayerPosition()).center();
    g.translate(centre);
    g.rotate(m_rotation);
    g.translate(-centre);
}

// Paints from back to front: shadow, colour, images, the areas' own painting, then the selection
// frame. The turn is applied first, so all of these follow the layer's angle, and the restore at
// the end undoes it.
void Layer::paintLayer(QPainter &g)
{
    g.save();
    const QRect pixels = getLayerPosition();
    rotateGraphics(g);
    // The shadow has an opacity of its own, so it is painted before the layer's opacity reaches
    // the painter.
    if (m_shadow)
        m_shadow->paintImage(g);
    ImageArea *first = getFirstImageArea();
    // An image in the first area decides what the opacity acts on. Without one, the colour fades
    // too; with one, the colour is laid down at full strength and the image fades over it, so at
    // 0.6 the colour shows through the photograph.
    const bool firstHasImage = first && first->getImageData();
    if (!firstHasImage && m_opacity != 1.0f)
        g.setOpacity(m_opacity);
    if (m_color.isValid()) {
        g.setRenderHint(QPainter::Antialiasing, true);
        if (first)
            g.fillPath(first->resizeShape(), m_color);
        else
            g.fillRect(pixels, m_color);
    }
    if (firstHasImage && m_opacity != 1.0f)
        g.setOpacity(m_opacity);
    for (auto area = m_imageAreas.rbegin(); area != m_imageAreas.rend(); ++area)
        (*area)->paintImage(g);
    if (m_canvas->isGeneratingTemplateThumb() && !m_clientOnly) {
        for (auto area = m_imageAreas.rbegin(); area != m_imageAreas.rend(); ++area)
            (*area)->drawXLocation(g);
    }
    // What paintArea draws and the selection frame must stay fully visible, however faint the
    // layer is.
    if (m_opacity != 1.0f)
        g.setOpacity(1.0);
    for (auto area = m_imageAreas.rbegin(); area != m_imageAreas.rend(); ++area)
        (*area)->paintArea(g);
    if (m_canvas->isLayerSelected(this))
        drawLayerHighlight(g, QRectF(pixels));
    g.restore();
}

void Layer::drawLayerHighlight(QPainter &g, const QRectF &r)
{
    // The handles are squares of 6 pixels centred on the corners, so they need 3 pixels of room.
    // On a canvas 500 wide, a full-width layer gets its handles at x 3 and 497, filling 0 to 6 and
    // 494 to 500. Only the handles are pulled in; the frame follows the given rectangle.
    QRect b = r.toAlignedRect();
    const int w = m_canvas->getWidth();
    const int h = m_canvas->getHeight();
    if (m_rotation == 0.0f && m_restrictToCanvas) {
        if (b.x() - 3 < 0) {
            b.setWidth(b.width() - 3);
            b.moveLeft(3);
        }
        if (b.x() + b.width() + 3 > w)
            b.setWidth(w - b.x() - 3);
        if (b.y() - 3 < 0) {
            b.setHeight(b.height() - 3);
            b.moveTop(3);
        }
        if (b.y() + b.height() + 3 > h)
            b.setHeight(h - b.y() - 3);
    }
    g.save();
    QPen frame(Qt::green, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    frame.setMiterLimit(10);
    g.setPen(frame);
    g.drawRect(r);
    g.setPen(QPen(Qt::green, 1));
    const int right = b.x() + b.width();
    const int bottom = b.y() + b.height();
    for (const QPoint &corner :
         {QPoint(b.x(), b.y()), QPoint(right, b.y()), QPoint(right, bottom), QPoint(b.x(), bottom)})
        g.fillRect(corner.x() - 3, corner.y() - 3, 6, 6, Qt::green);
    g.restore();
}

// The text style is set before setCaptionData, which reads the caption's size to centre it. The
// raw pointer is taken before ownership moves to the canvas and stays in use afterwards, as long
// as the canvas keeps the caption.
CaptionLayer *Layer::addCaption(const TextStyle &style, int captionType)
{
    auto caption = std::make_unique<CaptionLayer>(
        m_canvas, m_sequence, m_location, m_project, QColor(Qt::black), captionType);
    m_caption = caption.get();
    TextImage &text = m_caption->getTextImage();
    text.setTextAlignment(TextImage::ALIGN_CENTER);
    text.setFontSize(style.getFontSize());
    text.setColor(style.getFontTint());
    text.setFontFamily(style.getFontName());
    text.setStyle(style.getFontFace());
    text.updateString();
    const ImageArea *first = getFirstImageArea();
    setCaptionData(first ? first->getImageData() : nullptr);
    m_canvas->addLayer(std::move(caption), true, false);
    return m_caption;
}

void Layer::removeCaption()
{
    // The member is cleared before the canvas removes the caption, so nothing running during the
    // removal can reach it through this layer.
    CaptionLayer *caption = m_caption;
    m_caption = nullptr;
    if (caption)
        m_canvas->removeLayer(caption);
}

// Does nothing without a caption; a null image is passed on to the caption. The content is updated
// before the caption's size is read, as the placing depends on it. A layer at 100, 50 of 300 by
// 200 puts a caption 120 wide at x 190, y 255. The layer's angle is ignored.
void Layer::setCaptionData(const std::shared_ptr<ImageData> &image, const ImageGroup *group)
{
    if (!m_caption)
        return;
    m_caption->updateCaption(image.get(), group);
    const QRectF bounds = getBounds();
    const QRect caption = m_caption->getLayerPosition();
    m_caption->setLayerLocation(
        QRect(NumberText::clampedToInt(bounds.x() + (bounds.width() - caption.width()) / 2),
              NumberText::clampedToInt(bounds.y() + bounds.height() + 5),
              caption.width(),
              caption.height()));
}

void Layer::flush()
{
    for (const std::unique_ptr<ImageArea> &area : m_imageAreas)
        area->flush();
    if (m_shadow)
        m_shadow->flush();
}

// The clone must already have the layer's location and an opacity of 1.0, because neither is set
// here when it differs from that. The angle is copied without the canvas check, and a copied
// opacity raises the clone's changed mark, so it gets a mask file of its own.
void copyLayerSettings(const Layer &layer, Layer &clone)
{
    clone.setRotation(layer.getLayerRotation());
    if (layer.getOpacity() != 1.0f)
        clone.setOpacity(layer.getOpacity());
    if (layer.m_roundedLocation)
        clone.setRoundedLocation(layer.getLayerPercentages());
    if (ImageShadow *shadow = layer.getShadow())
        clone.setShadow(shadow->cloneShadow(&clone));
}

// The pointers own nothing and hold only while the stack keeps its layers.
std::vector<Layer *> layerPointersOf(const std::vector<std::unique_ptr<Layer>> &layers)
{
    std::vector<Layer *> pointers;
    pointers.reserve(layers.size());
    for (const std::unique_ptr<Layer> &layer : layers)
        pointers.push_back(layer.get());
    return pointers;
}

} // namespace orvella
