/*
 * Shows a template picture stretched over its layer, and reads and writes the picture's place,
 * size and file names as XML. Both ways of making a frame start from the private constructor, then
 * set the area rectangle and the shape before calling resizeShape. loadImage reads the screen
 * picture from disk and stores it with its location under m_lock; paintImage clips to the outline
 * and draws it. The layer's pixel rectangle, not the stored area rectangle, decides where the
 * picture lands.
 */
#include "canvas/ImageFrame.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/Layer.h"
#include "image/ImageUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <pugixml.hpp>

#include <cmath>

namespace orvella {

ImageFrame::ImageFrame(Layer *layer, ImageProject *project)
    : ImageArea(
        QRectF(0, 0, 1, 1), QString::fromLatin1(ImageAreaShape::RECTANGLE), layer, nullptr, nullptr, project)
{
    // A frame shows the design's own picture: no photograph is ever placed in it.
    m_holdsImage = false;
}

ImageFrame::ImageFrame(const QRectF &imageRectangle,
                       const QString &shapeType,
                       Layer *layer,
                       std::shared_ptr<ImageData> image,
                       std::shared_ptr<CropSet> crop,
                       ImageProject *project,
                       const QString &imageFile,
                       std::optional<QSize> highResSize)
    : ImageFrame(layer, project)
{
    m_areaRectangle = imageRectangle;
    m_image = std::move(image);
    m_crop = std::move(crop);
    m_imageFile = imageFile;
    m_highResSize = highResSize;
    // setShapeType gives a rectangle or an ellipse a frame of (1, 1, 1, 1), so resizeShape has to
    // follow it.
    m_shape->setShapeType(shapeType);
    resizeShape();
    loadImage();
}

IoResult<std::unique_ptr<ImageFrame>>
ImageFrame::fromXml(ImageProject *project, const pugi::xml_node &element, Layer *layer, bool load)
{
    std::unique_ptr<ImageFrame> frame(new ImageFrame(layer, project));
    DigitalCanvas *canvas = layer->getCanvas();
    const QString stored = XmlUtils::getNodeValue(element.child("Image"));
    if (!stored.isEmpty()) {
        frame->m_imageFile = canvas->getAttributeFileFromRootDir(stored);
        const QString folder = canvas->getCanvasDir();
        const QString templates = DataHome::getDigitalTemplateDir();
        if (!frame->m_imageFile.isNull()) {
            // The fallback looks for the "LR_" file because the base file need not exist. A stored
            // /p/page/12 with no /p/page/LR_12 becomes /p/Images/12 once cleanPath has folded the
            // ".." step.
            const QFileInfo file(frame->m_imageFile);
            // A template carries its pictures with it; a composite may share them in the
            // project's "Images" folder beside its own.
            if (!folder.isEmpty() && !templates.isEmpty()
                && QFileInfo(folder).absoluteFilePath().contains(QFileInfo(templates).absoluteFilePath()))
                frame->m_imageFile = QDir(folder).filePath(file.fileName());
            else if (!QFileInfo::exists(frame->getLowResFile()))
                frame->m_imageFile
                    = QDir::cleanPath(file.absolutePath() + QStringLiteral("/../Images/") + file.fileName());
        }
    }
    const QString mask = XmlUtils::getNodeValue(element.child("ImageMaskFile"));
    if (!mask.isEmpty())
        frame->m_imageMaskFile = canvas->getAttributeFileFromRootDir(mask);
    QString failure;
    // All four numbers are required. The first text that does not parse ends the read, and the
    // half-built frame is freed with its unique_ptr.
    double values[4] = {0, 0, 0, 0};
    const char *names[4] = {"ImageX", "ImageY", "ImageWidth", "ImageHeight"};
    for (int i = 0; i < 4; ++i) {
        const QString text = XmlUtils::getNodeValue(element.child(names[i]));
        const std::optional<double> value = NumberText::toDoubleWithinInt(text);
        if (!value)
            return IoStatus::failure(NumberText::forInputString(text));
        values[i] = *value;
    }
    frame->m_areaRectangle = QRectF(values[0], values[1], values[2], values[3]);
    const QString width = XmlUtils::getNodeValue(element.child("HighResWidth"));
    const QString height = XmlUtils::getNodeValue(element.child("HighResHeight"));
    // The size counts only when both halves are present; with one of them empty it stays unknown
    // and getHighResSize answers 100 x 100. Text that is present but not a whole number fails the
    // read, the width being reported first.
    if (!width.isEmpty() && !height.isEmpty()) {
        const std::optional<int> w = NumberText::toInt(width, NumberText::Whole::BlanksAround);
        const std::optional<int> h = NumberText::toInt(height, NumberText::Whole::BlanksAround);
        if (!w || !h)
            return IoStatus::failure(NumberText::forInputString(!w ? width : height));
        frame->m_highResSize = QSize(*w, *h);
    }
    // resizeShape has to come after this swap, or it would size the shape object that is being
    // replaced.
    frame->m_shape = ImageAreaShape::fromXml(element.child("ImageAreaShape"), frame.get());
    frame->resizeShape();
    if (!load)
        frame->loadImage();
    return frame;
}

void ImageFrame::appendXML(pugi::xml_node element, bool, bool) const
{
    XmlUtils::createNode(element, QStringLiteral("ImageX"), DoubleFormat::toText(m_areaRectangle.x()));
    XmlUtils::createNode(element, QStringLiteral("ImageY"), DoubleFormat::toText(m_areaRectangle.y()));
    XmlUtils::createNode(
        element, QStringLiteral("ImageWidth"), DoubleFormat::toText(m_areaRectangle.width()));
    XmlUtils::createNode(
        element, QStringLiteral("ImageHeight"), DoubleFormat::toText(m_areaRectangle.height()));
    m_shape->appendXML(element);
    XmlUtils::createNode(
        element, QStringLiteral("CropSetID"), m_crop ? QString::number(m_crop->getId()) : QStringLiteral(""));
    // An unknown size is written empty, which reads back as unknown.
    XmlUtils::createNode(element,
                         QStringLiteral("HighResWidth"),
                         m_highResSize ? QString::number(m_highResSize->width()) : QStringLiteral(""));
    XmlUtils::createNode(element,
                         QStringLiteral("HighResHeight"),
                         m_highResSize ? QString::number(m_highResSize->height()) : QStringLiteral(""));
    // Paths are written absolute. An empty one stays empty text, which fromXml takes as "no file".
    const auto path = [](const QString &file) {
        return file.isEmpty() ? QStringLiteral("") : QFileInfo(file).absoluteFilePath();
    };
    XmlUtils::createNode(element, QStringLiteral("ImageMaskFile"), path(m_imageMaskFile));
    XmlUtils::createNode(element, QStringLiteral("Image"), path(m_imageFile));
}

// The prefix goes on the file name, not on the path: a base of /t/12 gives /t/HR_12.
QString ImageFrame::getHighResFile() const
{
    const QFileInfo base(m_imageFile);
    return base.dir().filePath(QStringLiteral("HR_") + base.fileName());
}

QString ImageFrame::getLowResFile() const
{
    const QFileInfo base(m_imageFile);
    return base.dir().filePath(QStringLiteral("LR_") + base.fileName());
}

QImage ImageFrame::getLowResImage() const
{
    // Without a base file the name would be the bare prefix "LR_", so no read is tried and nothing
    // is logged.
    if (m_imageFile.isEmpty())
        return QImage();
    const ImageResult<QImage> picture = ImageUtils::getImage(getLowResFile());
    if (!picture) {
        Console::errorLog(picture.errorMessage());
        return QImage();
    }
    return picture.value();
}

QSize ImageFrame::getHighResSize() const
{
    return m_highResSize.value_or(QSize(100, 100));
}

// The rotation flag has no effect: m_imageRotation turns the picture in paintImage and leaves this
// rectangle as it is.
QRectF ImageFrame::getImageLocation(bool) const
{
    return QRectF(m_layer->getLayerPosition());
}

// The test uses the outline itself, not its bounding box, so a point in the corner of an ellipse's
// box does not count as a hit.
bool ImageFrame::containsPt(const QPointF &point)
{
    return resizeShape().contains(point);
}

void ImageFrame::loadImage()
{
    // The file is decoded before the lock is taken, so others wait only for the assignments. An
    // unreadable file leaves a null picture, which paintImage skips and which makes resetImageArea
    // try again.
    const QImage picture = getLowResImage();
    QMutexLocker lock(&m_lock);
    m_picture.setShownWhileLocked(picture);
    m_imageLocation = getImageLocation();
}

// An off-screen canvas read without loading gets its pictures when it first renders.
void ImageFrame::resetImageArea()
{
    resizeShape();
    if (m_picture.getShownPicture().isNull())
        loadImage();
}

void ImageFrame::paintImage(QPainter &g)
{
    QImage picture = m_picture.getShownPicture();
    if (picture.isNull())
        return;
    // Called ahead of the action test, so the outline is refreshed even by a paint that draws
    // nothing.
    const QPainterPath outline = resizeShape();
    if (m_layer->getAction() > 0)
        return;
    g.save();
    // An outline 5 units wide or less does not clip, and the picture then fills the whole
    // rectangle. IntersectClip keeps a clip the caller has already set.
    if (outline.boundingRect().width() > 5)
        g.setClipPath(outline, Qt::IntersectClip);
    const QRectF location = getImageLocation();
    // The turned picture is still stretched into the same rectangle. Leaving out 0 degrees saves a
    // needless resample at each paint.
    if (m_imageRotation != 0.0f)
        picture = ImageUtils::rotateImage(picture, m_imageRotation);
    // Halves go up: 2.5 gives 3 and -2.5 gives -2.
    const auto nearest = [](double v) {
        return static_cast<int>(std::floor(static_cast<float>(v) + 0.5f));
    };
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(QRect(nearest(location.x()),
                      nearest(location.y()),
                      nearest(location.width()),
                      nearest(location.height())),
                picture);
    g.restore();
}

void ImageFrame::paintArea(QPainter &)
{
    // paintImage returns before its own resizeShape when there is no picture, so the outline is
    // refreshed here for that case. Nothing is drawn.
    if (m_picture.getShownPicture().isNull())
        resizeShape();
}

} // namespace orvella
