#include "album/AlbumMatPageCloneFullScreen.h"

#include "image/ImageData.h"
#include "image/ImageUtils.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace orvella {

AlbumMatPageCloneFullScreen::AlbumMatPageCloneFullScreen(AlbumMatPage &parent, QSize size, QSize offset)
    : AlbumMatPage(parent.getBuildAlbum(), AlbumMatLayout(), parent.getMatLayoutID(), size, offset,
                   parent.getAlbumDimension(), parent.getBackground())
    , m_parent(parent)
    , m_scaleX(size.width() > 0 ? double(parent.getMatDimension().width()) / size.width() : 1.0)
    , m_scaleY(size.height() > 0 ? double(parent.getMatDimension().height()) / size.height() : 1.0)
{
    setMatID(parent.getMatID());
    setupLayout(parent.getMatLayout());
    imageTable() = parent.getImageTable();
    cropSetTable() = parent.getCropSetTable();
    const QMap<QString, QRectF> &rects = parent.getImageRectangles();
    for (auto it = rects.cbegin(); it != rects.cend(); ++it) {
        const QRect whole = it.value().toAlignedRect();
        imageRectangles().insert(it.key(), QRectF(whole.x() / m_scaleX, whole.y() / m_scaleY,
                                                  whole.width() / m_scaleX, whole.height() / m_scaleY));
    }
    setHighlightLocation(parent.getHighlightLocation());
}

QPoint AlbumMatPageCloneFullScreen::getParentPoint(const QPoint &point) const
{
    return QPoint(int(point.x() * m_scaleX), int(point.y() * m_scaleY));
}

QPoint AlbumMatPageCloneFullScreen::getPointFromParent(const QPoint &point) const
{
    return QPoint(int(point.x() / m_scaleX), int(point.y() / m_scaleY));
}

IoStatus AlbumMatPageCloneFullScreen::toXml()
{
    return IoStatus::success();
}

void AlbumMatPageCloneFullScreen::paintMat(QPainter &painter)
{
    const QMap<QString, QPainterPath> &shapes = getOpeningShapes();
    if (shapes.isEmpty())
        return;
    const QRect matRect(QPoint(0, 0), getMatDimension());
    painter.fillRect(matRect, getBackground());
    const ImageTable &images = getImageTable();
    for (auto it = shapes.cbegin(); it != shapes.cend(); ++it) {
        if (images.find(it.key()) == images.end())
            fillOpening(painter, it.key(), Qt::lightGray);
    }
    const QString &highlight = getHighlightLocation();
    if (!highlight.isNull() && shapes.contains(highlight)) {
        fillOpening(painter, highlight, getHighlightColor());
        painter.save();
        rotateLayout(painter, highlight, shapes.value(highlight).boundingRect());
        painter.strokePath(shapes.value(highlight), QPen(Qt::black));
        painter.restore();
    }

    // Ascending location order, so the clone lays overlapping images as the page images do.
    for (auto entry = images.crbegin(); entry != images.crend(); ++entry) {
        const QString &location = entry->first;
        const auto shape = shapes.constFind(location);
        const auto rect = getImageRectangles().constFind(location);
        if (!entry->second || shape == shapes.cend() || rect == getImageRectangles().cend())
            continue;
        ImageData &image = *entry->second;
        const QRect target(qRound(rect->x()), qRound(rect->y()), qRound(rect->width()), qRound(rect->height()));
        QImage picture = m_printing ? QImage() : m_cache.value(location);
        if (picture.isNull()) {
            const std::shared_ptr<CropSet> crop = m_parent.getCropSet(location);
            picture = uprightPicture(image.getLowResImageColorized(crop.get()), image, crop.get());
            if (picture.isNull())
                continue;
            if (m_printing && target.width() > 0 && target.height() > 0)
                picture = ImageUtils::scaleImage(picture, double(target.width()) / picture.width(),
                                                 double(target.height()) / picture.height());
            else
                m_cache.insert(location, picture);
        }
        painter.save();
        painter.setClipRect(matRect);
        rotateLayout(painter, location, shape->boundingRect());
        painter.setClipPath(*shape, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
        painter.restore();
    }

    if (m_showNames) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(9);
        const QFontMetrics metrics(font, painter.device());
        painter.save();
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (const auto &[location, image] : images) {
            const auto rect = getImageRectangles().constFind(location);
            if (!image || rect == getImageRectangles().cend())
                continue;
            const QString &name = image->getName();
            const int width = metrics.horizontalAdvance(name);
            const QRect box(int(rect->center().x()) - width / 2, int(rect->bottom()), width, metrics.height());
            painter.fillRect(box, Qt::white);
            painter.drawText(box, Qt::AlignCenter, name);
        }
        painter.restore();
    }

    for (auto it = getRotations().cbegin(); it != getRotations().cend(); ++it) {
        const auto shape = shapes.constFind(it.key());
        if (shape == shapes.cend())
            continue;
        painter.save();
        rotateLayout(painter, it.key(), shape->boundingRect());
        painter.strokePath(*shape, QPen(Qt::black));
        painter.restore();
    }
    drawLayoutBorders(painter);
    if (!highlight.isNull() && shapes.contains(highlight)) {
        painter.save();
        rotateLayout(painter, highlight, shapes.value(highlight).boundingRect());
        painter.strokePath(shapes.value(highlight), QPen(Qt::yellow, 2.0));
        painter.restore();
    }
}

} // namespace orvella
