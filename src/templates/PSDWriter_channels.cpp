#include "templates/PSDWriter.h"

#include "base/Console.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageFrame.h"
#include "canvas/Layer.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "templates/PsdOutput.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace orvella {

namespace {

// A picture file read as it stands; null when missing or unreadable.
QImage readPicture(const QString &file)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return QImage();
    ImageResult<QImage> read = ImageUtils::getImage(file);
    return read ? std::move(read).value() : QImage();
}

// Each pixel's blue component, or 255 minus it.
QByteArray blueBytes(const QImage &picture, bool inverted)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    bytes.reserve(qsizetype(rgb.width()) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            bytes.append(char(inverted ? 255 - qBlue(line[x]) : qBlue(line[x])));
    }
    return bytes;
}

QImage scaledTo(const QImage &picture, const QSize &size)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0 || size.isEmpty())
        return QImage();
    return ImageUtils::scaleImage(picture, double(size.width()) / picture.width(),
                                  double(size.height()) / picture.height());
}

// The w x h top-left pixels, transparent where the picture does not reach.
QImage cutTo(const QImage &picture, const QSize &size)
{
    QImage out(size, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture.convertToFormat(QImage::Format_ARGB32));
    return out;
}

} // namespace

QImage PSDWriter::scaledPicture(const LayerInfo &record, QImage picture) const
{
    const QRect location = scaleLayerSize(record.imageLocation);
    if (record.image && record.image->getImageRotation() != 0.0)
        picture = ImageUtils::rotateImage(picture, float(record.image->getImageRotation()));
    QImage scaled = scaledTo(picture, location.size());
    if (scaled.isNull())
        return scaled;
    Console::log(QStringLiteral("============================\nPSDWriter.writeChannelImageData(): ")
                 + QString::number(double(location.width()) / picture.width()) + QLatin1Char(' ')
                 + QString::number(double(location.height()) / picture.height())
                 + QStringLiteral("\n================================="));
    if (record.angle != 0.0)
        scaled = ImageUtils::rotateImage(scaled, float(record.angle));
    return scaled;
}

QImage PSDWriter::layerPixels(const LayerInfo &record) const
{
    const QSize size = record.rect.size();
    QImage picture;
    switch (record.kind) {
    case LayerInfo::Kind::Text:
        picture = readPicture(static_cast<TextLayer *>(record.layer)->getTextImage().getTextImageFile());
        break;
    case LayerInfo::Kind::Frame:
        if (ImageFrame *frame = static_cast<FrameLayer *>(record.layer)->getFirstImageFrame())
            picture = readPicture(frame->getHighResFile());
        break;
    case LayerInfo::Kind::Picture:
        if (record.image) {
            ImageResult<QImage> read = record.image->getImage();
            if (read)
                picture = std::move(read).value();
        }
        break;
    }
    if (!picture.isNull()) {
        QImage scaled = scaledPicture(record, std::move(picture));
        if (record.kind == LayerInfo::Kind::Picture && !scaled.isNull()) {
            if (record.layer->getFirstImageArea() && record.image) {
                // The lab's black-and-white and sepia services of the area.
                const std::shared_ptr<CropSet> &crop = record.layer->getFirstImageArea()->getCropSet();
                if (crop && crop->isBlackAndWhite())
                    scaled = ImageUtils::toBlackAndWhite(scaled);
                else if (crop && crop->isSepia())
                    scaled = ImageUtils::toSepia(scaled);
            }
        }
        return cutTo(scaled, size);
    }
    // A text or frame layer whose file is missing shows nothing; a picture area without a
    // picture is a block of the layer's colour.
    QColor colour = record.color;
    if (record.kind != LayerInfo::Kind::Picture)
        colour.setAlpha(0);
    else
        colour.setAlpha(255);
    if (record.angle == 0.0) {
        QImage block(size, QImage::Format_ARGB32);
        block.fill(colour);
        return block;
    }
    QImage block(record.position.size(), QImage::Format_ARGB32);
    block.fill(colour);
    QImage turned(size, QImage::Format_ARGB32);
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(record.angle);
    painter.drawImage(QPointF(-block.width() / 2.0, -block.height() / 2.0), block);
    return turned;
}

QByteArray PSDWriter::layerMask(const LayerInfo &record) const
{
    const QSize size = record.mask.size();
    if (size.isEmpty())
        return QByteArray();
    if (record.kind != LayerInfo::Kind::Picture) {
        QString file;
        if (record.kind == LayerInfo::Kind::Text) {
            file = static_cast<TextLayer *>(record.layer)->getTextImage().getTextMaskFile();
        } else if (ImageFrame *frame = static_cast<FrameLayer *>(record.layer)->getFirstImageFrame()) {
            file = frame->getHighResFile() + QStringLiteral("_mask");
        }
        const QImage mask = scaledTo(readPicture(file), size);
        if (mask.isNull())
            return QByteArray(qsizetype(size.width()) * size.height(), char(255));
        return blueBytes(mask, true);
    }
    QImage user;
    if (!record.userMask.isEmpty()) {
        user = readPicture(record.userMask);
        if (!user.isNull() && record.userMaskRotation != 0.0f)
            user = ImageUtils::rotateImage(user, record.userMaskRotation);
    }
    if (record.angle == 0.0 && !user.isNull())
        return blueBytes(scaledTo(user, size), false);

    // The shape (or the user mask) over the layer before rotation, turned about its centre and
    // shifted so that it starts at the mask's corner.
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    const QRectF box(QPointF(0, 0), QSizeF(record.angle == 0.0 ? size : record.position.size()));
    QTransform turn;
    turn.translate(box.center().x(), box.center().y()).rotate(record.angle).translate(-box.center().x(), -box.center().y());
    const QRectF bounds = turn.mapRect(box);
    painter.translate(-std::round(bounds.x()), -std::round(bounds.y()));
    painter.setTransform(turn, true);
    if (!user.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, scaledTo(user, box.size().toSize()));
    } else {
        painter.setRenderHint(QPainter::Antialiasing, record.angle != 0.0);
        QPainterPath path;
        if (record.shapeType == QLatin1String(ImageAreaShape::ELLIPSE))
            path.addEllipse(box);
        else
            path.addRect(box);
        painter.fillPath(path, Qt::white);
    }
    painter.end();
    return blueBytes(mask, false);
}

void PSDWriter::writeChannels(const LayerInfo &record)
{
    PsdOutput &out = *m_out;
    const QImage pixels = layerPixels(record);
    const qint64 count = qint64(record.rect.width()) * record.rect.height();
    for (int c = 0; c < 4; ++c) {
        out.writeShort(0);
        const int shift = 24 - 8 * c;
        for (int y = 0; y < pixels.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                out.writeByte(int((line[x] >> shift) & 0xff));
        }
        if (count % 2 != 0)
            out.writeByte(0);
    }
    const QByteArray mask = layerMask(record);
    out.writeShort(0);
    out.writeBytes(mask);
    if (mask.size() % 2 != 0)
        out.writeByte(0);
}

} // namespace orvella
