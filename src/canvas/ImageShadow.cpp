/*
 * Renders a layer's outline as a coloured, optionally masked and blurred drop shadow, for the
 * screen and as lab files. Offsets and radius are kept as fractions of the area, so they scale
 * with it; the pixel getters store a default while a value is UNSET and so are not const. Screen
 * pictures come from renderSilhouette, through generateShadow or the job in resetImageArea, and
 * are stored with their location under m_lock. saveShadow renders again at lab size, writes the
 * files and moves them to a new base name, so file names have to be fetched after it.
 */
#include "canvas/ImageShadow.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/FloatFormat.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/Layer.h"
#include "canvas/PageGeometry.h"
#include "canvas/TemplateDesigner.h"
#include "image/ConvolveOp.h"
#include "image/GaussianKernel.h"
#include "image/ImageUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <pugixml.hpp>

#include <cmath>

namespace orvella {

namespace {

// A radius below 1 is raised to 1, so even a request for 0 passes through the filter. If the
// kernel cannot be made or split, the picture comes back unblurred.
QImage shadowBlur(const QImage &picture, int radius)
{
    const ImageResult<GaussianKernel> kernel = GaussianKernel::create(std::max(1, radius));
    if (!kernel)
        return picture;
    const auto passes = GaussianKernel::separateKernel(kernel.value());
    if (!passes)
        return picture;
    // The two-dimensional kernel is applied as two one-dimensional passes, the second working on
    // the result of the first. This gives the same blur with far fewer multiplications per pixel.
    const QImage across = ConvolveOp(passes.value().first).filter(picture, nullptr);
    return ConvolveOp(passes.value().second).filter(across, nullptr);
}

} // namespace

ImageShadow::ImageShadow(Layer *layer)
    : ImageArea(QRectF(0, 0, 1, 1), QString::fromLatin1(ImageAreaShape::RECTANGLE), layer)
{
    // The outline and the user mask are taken from the layer's first image area, so that area has
    // to exist before the shadow is made. Otherwise the shadow keeps the plain rectangle from the
    // base constructor.
    if (ImageArea *first = layer->getFirstImageArea()) {
        m_shape = first->getShapeObject().cloneShape(this);
        m_userMaskFile = first->getUserMaskFile();
        m_userMaskRotation = first->getUserMaskRotation();
    }
    m_holdsImage = false;
    resizeShape();
}

IoResult<std::unique_ptr<ImageShadow>>
ImageShadow::fromXml(const pugi::xml_node &element, Layer *layer, bool rendering)
{
    // The constructor has already copied the mask settings of the layer's first image area; the
    // element then overrides them where it has values. On failure the partly filled shadow is
    // dropped.
    auto shadow = std::make_unique<ImageShadow>(layer);
    const IoStatus read = shadow->readShadowElement(element, rendering);
    if (!read)
        return read;
    return shadow;
}

IoStatus ImageShadow::readShadowElement(const pugi::xml_node &element, bool rendering)
{
    DigitalCanvas *canvas = m_layer->getCanvas();
    const QString base = XmlUtils::getNodeValue(element, QStringLiteral("ImageMaskFile"));
    if (!base.isEmpty())
        m_imageMaskFile = CanvasFolder(*canvas).getFileInCanvasDir(base);
    // An empty UserMaskFile, or a UserMaskRotation that does not parse, keeps the value the
    // constructor took from the image area.
    const QString userMask = XmlUtils::getNodeValue(element, QStringLiteral("UserMaskFile"));
    if (!userMask.isEmpty())
        m_userMaskFile = CanvasFolder::inMasksFolder(canvas->getAttributeFileFromRootDir(userMask));
    if (const std::optional<float> rotation
        = NumberText::toFloat(XmlUtils::getNodeValue(element, QStringLiteral("UserMaskRotation"))))
        m_userMaskRotation = *rotation;
    QString failure;
    // Reading goes on after a bad number with 0 in its place, but only the first bad text is kept.
    // It is checked once, after all fields, and fails the whole read.
    const auto number = [&](const char *tag) {
        const QString text = XmlUtils::getNodeValue(element, QString::fromLatin1(tag));
        const std::optional<double> value = NumberText::toDoubleWithinInt(text);
        if (!value && failure.isNull())
            failure = NumberText::forInputString(text);
        return value.value_or(0.0);
    };
    const auto component = [&](const char *tag) {
        const QString text = XmlUtils::getNodeValue(element, QString::fromLatin1(tag));
        const std::optional<int> value = NumberText::toInt(text, NumberText::Whole::BlanksAround);
        if (!value && failure.isNull())
            failure = NumberText::forInputString(text);
        // Out-of-range colour parts are pulled in rather than refused: 300 becomes 255 and -4
        // becomes 0.
        return std::clamp(value.value_or(0), 0, 255);
    };
    m_opacity = static_cast<float>(number("ShadowOpacity"));
    m_color = QColor(component("ShadowColorR"), component("ShadowColorG"), component("ShadowColorB"));
    m_radius = number("Radius");
    m_offsetX = number("OffsetX");
    m_offsetY = number("OffsetY");
    if (!failure.isNull())
        return IoStatus::failure(failure);
    resizeShape();
    if (!rendering)
        loadImage();
    return IoStatus::success();
}

void ImageShadow::appendXML(pugi::xml_node element, bool, bool) const
{
    XmlUtils::createNode(element, QStringLiteral("ShadowColorR"), QString::number(m_color.red()));
    XmlUtils::createNode(element, QStringLiteral("ShadowColorG"), QString::number(m_color.green()));
    XmlUtils::createNode(element, QStringLiteral("ShadowColorB"), QString::number(m_color.blue()));
    XmlUtils::createNode(element, QStringLiteral("ShadowOpacity"), FloatFormat::toText(m_opacity));
    XmlUtils::createNode(element, QStringLiteral("OffsetX"), DoubleFormat::toText(m_offsetX));
    XmlUtils::createNode(element, QStringLiteral("OffsetY"), DoubleFormat::toText(m_offsetY));
    XmlUtils::createNode(element, QStringLiteral("Radius"), DoubleFormat::toText(m_radius));
    // getShadowFile may invent and store a base name, hence the const_cast: writing the XML can
    // fix the name that a later save uses. The text is empty when there is neither a name nor a
    // canvas folder.
    const QString base = const_cast<ImageShadow *>(this)->getShadowFile();
    XmlUtils::createNode(element, QStringLiteral("ImageMaskFile"), base.isNull() ? QStringLiteral("") : base);
    XmlUtils::createNode(element,
                         QStringLiteral("UserMaskFile"),
                         m_userMaskFile.isEmpty() ? QStringLiteral("")
                                                  : QFileInfo(m_userMaskFile).absoluteFilePath());
    XmlUtils::createNode(
        element, QStringLiteral("UserMaskRotation"), FloatFormat::toText(m_userMaskRotation));
}

// The first call while UNSET stores the default of 5 pixels as a fraction of the width. On an area
// 200 wide that is 0.025, which gives 10 pixels once the area is 400 wide. An area without width
// stores 0 instead of dividing by it.
int ImageShadow::getShadowOffsetX()
{
    const QRectF area = getArea();
    if (m_offsetX == UNSET) {
        m_offsetX = area.width() > 0 ? 5.0 / area.width() : 0.0;
        return 5;
    }
    return NumberText::clampedToInt(area.width() * m_offsetX);
}

// Works as the x offset does, but against the height.
int ImageShadow::getShadowOffsetY()
{
    const QRectF area = getArea();
    if (m_offsetY == UNSET) {
        m_offsetY = area.height() > 0 ? 5.0 / area.height() : 0.0;
        return 5;
    }
    return NumberText::clampedToInt(area.height() * m_offsetY);
}

// The radius is measured against the width alone, since one number serves both directions. The
// default of 18 pixels on an area 360 wide is stored as 0.05 and gives 36 pixels at a width of
// 720.
int ImageShadow::getShadowRadius()
{
    const QRectF area = getArea();
    if (m_radius == UNSET) {
        m_radius = area.width() > 0 ? 18.0 / area.width() : 0.0;
        return 18;
    }
    return NumberText::clampedToInt(area.width() * m_radius);
}

void ImageShadow::setShadowOffsetX(int pixels)
{
    const double width = getArea().width();
    const double value = width > 0 ? pixels / width : 0.0;
    // Only the canvas is marked, not m_modified: the offset moves the shadow's place but enters
    // neither the rendered picture nor the files of saveShadow.
    if (value != m_offsetX)
        m_layer->getCanvas()->setCanvasModified(true);
    m_offsetX = value;
}

void ImageShadow::setShadowOffsetY(int pixels)
{
    const double height = getArea().height();
    const double value = height > 0 ? pixels / height : 0.0;
    if (value != m_offsetY)
        m_layer->getCanvas()->setCanvasModified(true);
    m_offsetY = value;
}

void ImageShadow::setShadowRadius(int pixels)
{
    const double width = getArea().width();
    const double value = width > 0 ? pixels / width : 0.0;
    // The radius changes the rendered pixels, so m_modified is set as well; saveShadow clears it.
    // The screen picture is not rendered here, which is left to the caller.
    if (value != m_radius) {
        m_modified = true;
        m_layer->getCanvas()->setCanvasModified(true);
    }
    m_radius = value;
}

void ImageShadow::setShadowOpacity(float opacity)
{
    if (opacity != m_opacity) {
        m_modified = true;
        m_layer->getCanvas()->setCanvasModified(true);
    }
    m_opacity = opacity;
}

void ImageShadow::setShadowColor(const QColor &color)
{
    if (color != m_color) {
        m_modified = true;
        m_layer->getCanvas()->setCanvasModified(true);
    }
    m_color = color;
}

void ImageShadow::setShapeType(const QString &type)
{
    // A rectangle or an ellipse starts again with the frame (1, 1, 1, 1), so the outline has to be
    // resized before the shadow is rendered from it.
    m_shape->setShapeType(type);
    resizeShape();
    updateDropShadow();
    m_modified = true;
}

// The layer's box moved by the offsets and widened by twice the radius on each side, which gives
// the blur room to fade out. A layer at (100, 50) of 200 x 100 with radius 18 and offsets of 5
// gives (69, 19) and 272 x 172.
QRectF ImageShadow::getShadowLocation()
{
    const QRectF layer(m_layer->getLayerPosition());
    const int r = getShadowRadius();
    const int ox = getShadowOffsetX();
    const int oy = getShadowOffsetY();
    return QRectF(
        layer.x() + ox - 2 * r, layer.y() + oy - 2 * r, layer.width() + 4 * r, layer.height() + 4 * r);
}

// Shared by the screen and the lab path. The caller passes in the measures, colour and mask as
// arguments, so a job can work on copies while the shadow's own fields change.
QImage ImageShadow::renderSilhouette(const QSize &size,
                                     const QPainterPath &outline,
                                     const QPointF &offset,
                                     const QColor &color,
                                     float opacity,
                                     int blurRadius,
                                     const QString &userMask,
                                     float userMaskRotation,
                                     const QRectF &maskOver)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return picture;
    QColor clear = color;
    clear.setAlpha(0);
    picture.fill(clear);
    {
        // The inner block ends the painter before the picture is replaced or read below.
        QPainter g(&picture);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setOpacity(opacity);
        g.translate(offset);
        g.fillPath(outline, color);
    }
    // The mask is cut before the blur, so the edges it makes are softened like those of the
    // outline.
    if (!userMask.isEmpty())
        picture = applyMask(picture, maskOver, userMask, userMaskRotation);
    return shadowBlur(picture, blurRadius);
}

QString ImageShadow::getCuttingUserMask(bool fullResolution) const
{
    // The user mask shapes the shadow only where the layer's own colour is fully transparent. With
    // a visible layer colour the whole outline casts the shadow.
    if (m_userMaskFile.isEmpty() || m_layer->getColor().alpha() != 0)
        return QString();
    return fullResolution ? m_userMaskFile : getUserMaskFileLR();
}

// Moves the outline so that its bounds start at (2r, 2r), inside the margin that getShadowLocation
// adds. With r = 18, an outline at (100, 50) moves by (-64, -14).
QPainterPath ImageShadow::getSilhouette(int r)
{
    const QPainterPath outline = resizeShape();
    const QRectF bounds = outline.boundingRect();
    return outline.translated(2 * r - bounds.x(), 2 * r - bounds.y());
}

// A temporary shape of the same type is sized to the lab box, so m_shape keeps its screen
// measures.
QPainterPath ImageShadow::getHighResShape(const QSizeF &box)
{
    ImageAreaShape lab(this, m_shape->getShapeType());
    return lab.resizeShape(QRectF(QPointF(0, 0), box));
}

int ImageShadow::toWholePixels(double value) const
{
    return NumberText::clampedToInt(value);
}

QImage ImageShadow::generateShadow()
{
    const QRectF location = getShadowLocation();
    const int r = getShadowRadius();
    const QPainterPath outline = getSilhouette(r);
    const QSize size(NumberText::clampedToInt(location.width()), NumberText::clampedToInt(location.height()));
    if (size.isEmpty())
        return QImage();
    const QRect layer = m_layer->getLayerPosition();
    // The user mask is laid over the layer's box inside the blur margin, not over the whole
    // picture.
    const QRectF layerBox(2 * r, 2 * r, layer.width(), layer.height());
    return renderSilhouette(size,
                            outline,
                            QPointF(0, 0),
                            m_color,
                            m_opacity,
                            r,
                            getCuttingUserMask(false),
                            m_userMaskRotation,
                            layerBox);
}

void ImageShadow::updateDropShadow()
{
    // Rendering is done before the lock is taken, as it is the slow part; picture and location are
    // then replaced together, so a reader holding the lock sees a matching pair.
    const QImage shadow = generateShadow();
    QMutexLocker lock(&m_lock);
    m_picture.setShownWhileLocked(shadow);
    m_imageLocation = getShadowLocation();
}

// Page width times 250 gives the page's lab pixels, and the layer's and radius fractions cut that
// down. A page width of 10, a layer fraction of 0.4 and a radius of 0.05 give 50 pixels.
int ImageShadow::getHighResBlurRadius() const
{
    const DigitalCanvas *canvas = m_layer->getCanvas();
    // This method is const and cannot store the default, so an UNSET radius counts as 0 until
    // getShadowRadius has been called.
    const double fraction = m_radius == UNSET ? 0.0 : m_radius;
    return NumberText::clampedToInt(canvas->getCanvasWidth() * ImageAreaShape::MASK_DPI
                                    * m_layer->getLayerPercentagePosition().width() * fraction);
}

// The layer's box in lab pixels plus a margin of twice the blur radius on each side. A box 1000
// wide with a blur of 50 gives 1200.
QSize ImageShadow::getHighResSize() const
{
    const DigitalCanvas *canvas = m_layer->getCanvas();
    const QRectF fractions = m_layer->getLayerPercentagePosition();
    const int b = getHighResBlurRadius();
    return QSize(NumberText::clampedToInt(
                     fractions.width() * canvas->getCanvasWidth() * ImageAreaShape::MASK_DPI + 4 * b),
                 NumberText::clampedToInt(
                     fractions.height() * canvas->getCanvasHeight() * ImageAreaShape::MASK_DPI + 4 * b));
}

QString ImageShadow::freshBaseName() const
{
    const QDir folder(m_layer->getCanvas()->getCanvasDir());
    QString name;
    // The name is the time in milliseconds. If a file of either prefix has it already, the loop
    // runs until the clock has moved on to a free one.
    do {
        name = QString::number(QDateTime::currentMSecsSinceEpoch());
    } while (QFileInfo::exists(folder.filePath(QStringLiteral("LR_") + name))
             || QFileInfo::exists(folder.filePath(QStringLiteral("HR_") + name)));
    return folder.filePath(name);
}

// The name is made on first need and then kept, so the high, mask and low names derived from it
// belong together. It stays empty while the canvas has no folder.
QString ImageShadow::getShadowFile()
{
    if (m_imageMaskFile.isEmpty() && !m_layer->getCanvas()->getCanvasDir().isEmpty())
        m_imageMaskFile = freshBaseName();
    return m_imageMaskFile;
}

QString ImageShadow::getHighResShadowFile()
{
    const QFileInfo base(getShadowFile());
    return base.dir().filePath(QStringLiteral("HR_") + base.fileName());
}

// The suffix follows the prefixed name: a base of /c/17 gives /c/HR_17 and /c/HR_17_mask.
QString ImageShadow::getHighResShadowMaskFile()
{
    return getHighResShadowFile() + QStringLiteral("_mask");
}

QString ImageShadow::getLowResShadowFile()
{
    const QFileInfo base(getShadowFile());
    return base.dir().filePath(QStringLiteral("LR_") + base.fileName());
}

IoStatus ImageShadow::saveShadow()
{
    if (getShadowFile().isEmpty())
        return IoStatus::failure(QStringLiteral("The composite has no folder for its shadow files"));
    // Called for its side effect: it stores the default for an UNSET radius. Without it
    // getHighResBlurRadius would return 0 and the files would have neither margin nor proper blur.
    getShadowRadius();
    const DigitalCanvas *canvas = m_layer->getCanvas();
    const QRectF fractions = m_layer->getLayerPercentagePosition();
    const int b = getHighResBlurRadius();
    // The layer's box without the margin; getHighResSize adds that, and the offset of 2 * b below
    // centres the outline in it.
    const QSize box(
        NumberText::clampedToInt(fractions.width() * canvas->getCanvasWidth() * ImageAreaShape::MASK_DPI),
        NumberText::clampedToInt(fractions.height() * canvas->getCanvasHeight() * ImageAreaShape::MASK_DPI));
    const QPainterPath outline = getHighResShape(QSizeF(box));
    QImage picture = renderSilhouette(getHighResSize(),
                                      outline,
                                      QPointF(2 * b, 2 * b),
                                      m_color,
                                      m_opacity,
                                      0,
                                      getCuttingUserMask(true),
                                      m_userMaskRotation,
                                      outline.boundingRect().translated(2 * b, 2 * b));
    if (picture.isNull())
        throw std::bad_alloc();
    // The blur runs at 30 % of the lab size, with the radius scaled alike.
    picture = ImageUtils::scaleImage(picture, 0.3);
    // With b = 50 a picture 1200 wide has become 360 wide and is blurred with radius 15. A b of 0
    // needs no second pass.
    if (b > 0)
        picture = shadowBlur(picture, PageGeometry::nearest(0.3 * b));
    // JPEG has no alpha channel, so the shadow is split into a grey mask and a plain colour
    // picture of the same size.
    QImage mask(picture.size(), QImage::Format_Grayscale8);
    QImage colour(picture.size(), QImage::Format_RGB32);
    if (mask.isNull() || colour.isNull())
        throw std::bad_alloc();
    // Premultiplied pixels hold colours darkened by their alpha: red at alpha 128 is stored as
    // about (128, 0, 0). Straight alpha gives back the full red for the colour file, while the
    // mask alone carries the strength.
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
        uchar *grey = mask.scanLine(y);
        QRgb *out = reinterpret_cast<QRgb *>(colour.scanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            // The mask is inverted: full shadow is black (0), no shadow is white (255), and alpha
            // 128 gives 127.
            grey[x] = static_cast<uchar>(255 - qAlpha(in[x]));
            out[x] = qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
        }
    }
    // Both pictures are turned by the same angle so that they still match. The corners this opens
    // are white in the mask, meaning no shadow, and take the shadow's colour in the colour
    // picture.
    const float rotation = m_layer->getLayerRotation();
    if (rotation != 0.0f) {
        mask = ImageUtils::rotateImage(
            mask.convertToFormat(QImage::Format_RGB32), rotation, QColor(Qt::white));
        colour = ImageUtils::rotateImage(colour, rotation, m_color);
    }
    ImageStatus saved = ImageUtils::saveJPEG(mask, getHighResShadowMaskFile(), 1.0f);
    if (saved)
        saved = ImageUtils::saveJPEG(colour, getHighResShadowFile(), 0.95f);
    if (!saved)
        return IoStatus::failure(saved.errorMessage());
    // The screen file is made from the picture now shown, and is left out when nothing has been
    // rendered yet.
    const QImage shown = m_picture.getShownPicture();
    if (!shown.isNull()) {
        saved
            = ImageUtils::saveJPEG(shown.convertToFormat(QImage::Format_RGB32), getLowResShadowFile(), 0.95f);
        if (!saved)
            return IoStatus::failure(saved.errorMessage());
    }
    m_modified = false;
    // Each successful save ends under a new base name. XML written before this point would still
    // name the old one.
    renameShadowFiles();
    return IoStatus::success();
}

void ImageShadow::renameShadowFiles()
{
    // The old paths have to be taken before m_imageMaskFile changes, because these getters derive
    // their names from it.
    const QString oldHigh = getHighResShadowFile();
    const QString oldMask = getHighResShadowMaskFile();
    const QString oldLow = getLowResShadowFile();
    const QString oldBase = m_imageMaskFile;
    m_imageMaskFile = freshBaseName();
    const QStringList from{oldHigh, oldMask, oldLow};
    const QStringList to{getHighResShadowFile(), getHighResShadowMaskFile(), getLowResShadowFile()};
    for (int i = 0; i < from.size(); ++i) {
        if (!CanvasFolder(*m_layer->getCanvas()).isInsideCanvasDir(from[i]))
            continue;
        // A missing file is passed over, which is normal for the "LR_" file when saveShadow had no
        // screen picture. A failed rename is only logged, and saveShadow still reports success.
        if (QFileInfo::exists(from[i]) && !QFile::rename(from[i], to[i])) {
            Console::errorLog(QStringLiteral(" THERE WAS AN ERROR RENAMING THE DROP SHADOW "));
            m_imageMaskFile = oldBase;
            return;
        }
    }
}

std::unique_ptr<ImageShadow> ImageShadow::cloneShadow(Layer *layer)
{
    // The new shadow takes its outline and user mask from the target layer. The base file name is
    // not copied, so the copy gets files of its own.
    auto copy = std::make_unique<ImageShadow>(layer);
    copyInto(*copy);
    return copy;
}

// Measures are passed on in pixels and turned into fractions of the copy's own area, so 18 pixels
// stay 18 on a layer of another width. The setters do not render, so updateDropShadow comes last.
void ImageShadow::copyInto(ImageShadow &copy)
{
    copy.m_shape->setShapeType(m_shape->getShapeType());
    copy.setShadowRadius(getShadowRadius());
    copy.setShadowOpacity(m_opacity);
    copy.setShadowColor(m_color);
    copy.setShadowOffsetX(getShadowOffsetX());
    copy.setShadowOffsetY(getShadowOffsetY());
    copy.updateDropShadow();
}

void ImageShadow::rotate90()
{
    const QRectF area(m_layer->getLayerPosition());
    const QRectF fractions = m_layer->getLayerPercentagePosition();
    const QSize canvas = m_layer->getCanvas()->getSize();
    // An empty canvas or layer would make the divisors below zero.
    if (canvas.isEmpty() || fractions.isEmpty())
        return;
    // Keeps the pixel measure while the side it is a fraction of changes. A radius of 0.09 on a
    // layer 200 wide is 18 pixels; with a canvas 800 wide and a height fraction of 0.125 the new
    // side is 100 and the fraction becomes 0.18. UNSET values are left alone so that the defaults
    // are worked out later.
    if (m_radius != UNSET)
        m_radius = area.width() * m_radius / (canvas.width() * fractions.height());
    if (m_offsetX != UNSET)
        m_offsetX = area.width() * m_offsetX / (canvas.width() * fractions.height());
    if (m_offsetY != UNSET)
        m_offsetY = area.height() * m_offsetY / (canvas.height() * fractions.width());
}

// The "LR_" file is a JPEG and carries no alpha: painted, it would show the shadow's whole box, so
// the screen picture is rendered instead of read.
void ImageShadow::loadImage()
{
    updateDropShadow();
}

void ImageShadow::resetImageArea()
{
    const QRectF location = getShadowLocation();
    const int r = getShadowRadius();
    const QPainterPath outline = getSilhouette(r);
    const QSize size(NumberText::clampedToInt(location.width()), NumberText::clampedToInt(location.height()));
    if (size.isEmpty())
        return;
    // Everything the job needs is copied into locals here, so a change to the fields while it runs
    // cannot mix old and new values in one picture.
    const QPointF offset(0, 0);
    const QColor color = m_color;
    const float opacity = m_opacity;
    const QString userMask = getCuttingUserMask(false);
    const float userMaskRotation = m_userMaskRotation;
    const QRect layer = m_layer->getLayerPosition();
    const QRectF layerBox(2 * r, 2 * r, layer.width(), layer.height());
    // The location stored with the finished picture is the one it was rendered for, even if the
    // layer has moved meanwhile.
    m_picture.start(
        [=] {
            return renderSilhouette(
                size, outline, offset, color, opacity, r, userMask, userMaskRotation, layerBox);
        },
        [this, location](const QImage &shadow) {
            m_picture.setShownWhileLocked(shadow);
            m_imageLocation = location;
        },
        1);
}

void ImageShadow::resetFileNames()
{
    // The next getShadowFile call makes a new name. Files under the old name are left on disk.
    m_imageMaskFile.clear();
}

void ImageShadow::paintImage(QPainter &g)
{
    if (m_layer->getAction() > 0)
        return;
    QImage shown;
    {
        // Only the QImage handle is copied under the lock, which is cheap because its pixels are
        // shared; the drawing then runs without holding it.
        QMutexLocker lock(&m_lock);
        shown = m_picture.shownWhileLocked();
    }
    const QRectF location = getShadowLocation();
    // With no picture yet the method ends before the size check, so painting does not start the
    // first render; loadImage or resetImageArea has to do that.
    if (shown.isNull() || location.isEmpty())
        return;
    const auto whole = [this](double value) {
        return toWholePixels(value);
    };
    // The old picture is stretched at once while the job renders one of the new size.
    g.drawImage(
        QRect(whole(location.x()), whole(location.y()), whole(location.width()), whole(location.height())),
        shown);
    // No job is started while the canvas generates its low-resolution picture; the stretched
    // picture is used as it is.
    if (shown.size() != QSize(whole(location.width()), whole(location.height()))
        && !m_layer->getCanvas()->isGeneratingLowRes())
        resetImageArea();
}

} // namespace orvella
