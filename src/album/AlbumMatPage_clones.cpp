#include "album/AlbumMatPage.h"

#include "album/AlbumOpeningPicture.h"

#include "album/AlbumMatPageCloneFullScreen.h"
#include "album/AlbumViews.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

// A side's registered clone, and what the clones take over from their parent and paint.

namespace orvella {

std::shared_ptr<FullScreenClone> AlbumMatPage::createClone(QSize size, QSize offset, bool registered)
{
    auto clone = std::make_shared<AlbumMatPageCloneFullScreen>(*this, size, offset + getMatOffset());
    if (registered) {
        m_cloneLink.registerClone(clone);
        updateClone();
    }
    return clone;
}

void AlbumMatPage::updateClone()
{
    if (const std::shared_ptr<FullScreenClone> clone = m_cloneLink.getRegisteredClone())
        clone->updateMe(*this);
}

void AlbumMatPage::tellClonesSetBackground(const QColor &colour)
{
    setBackground(colour);
    setHighlightColor();
    updateClone();
}

void AlbumMatPage::setClonesBeingDragged(bool dragged)
{
    m_feedback.setBeingDragged(dragged);
    updateClone();
}

void AlbumMatPage::setClonesStrHighlightLayoutID(const QString &locationId)
{
    m_feedback.setHighlightLocation(locationId);
    updateClone();
}

void AlbumMatPage::nullClonesStrHighlightLayoutID()
{
    m_feedback.setHighlightLocation(QString());
    updateClone();
}

void AlbumMatPage::clearCloneBImages(const QString &locationId)
{
    if (const std::shared_ptr<FullScreenClone> clone = m_cloneLink.getRegisteredClone())
        clone->clearBImage(locationId);
}

QStringList AlbumMatPage::takeCloneState(const AlbumMatPage &parent, double scaleX, double scaleY)
{
    if (getMatLayoutID() != parent.getMatLayoutID() || getOpeningShapes().isEmpty()
        || getLocationIDs() != parent.getLocationIDs()) {
        setMatLayoutID(parent.getMatLayoutID());
        setupLayout(parent.getMatLayout());
    }
    QStringList changed;
    for (const auto &[location, image] : m_openings.getImageTable()) {
        const auto now = parent.m_openings.getImageTable().find(location);
        if (now == parent.m_openings.getImageTable().end() || now->second != image
            || parent.m_openings.getCropSetTable().value(location, -1)
                   != m_openings.getCropSetTable().value(location, -1))
            changed << location;
    }
    for (const auto &[location, image] : parent.m_openings.getImageTable()) {
        if (m_openings.getImageTable().find(location) == m_openings.getImageTable().end())
            changed << location;
    }
    // Copies, not the parent's own tables: the clone may outlive the parent in a view.
    m_openings.getImageTable() = parent.m_openings.getImageTable();
    m_openings.getCropSetTable() = parent.m_openings.getCropSetTable();
    m_openings.getImageRectangles().clear();
    for (auto it = parent.m_openings.getImageRectangles().cbegin();
         it != parent.m_openings.getImageRectangles().cend();
         ++it) {
        const QRect whole = it.value().toAlignedRect();
        m_openings.getImageRectangles().insert(
            it.key(),
            QRectF(whole.x() / scaleX, whole.y() / scaleY, whole.width() / scaleX, whole.height() / scaleY));
    }
    m_feedback.setHighlightLocation(parent.m_feedback.getHighlightLocation());
    m_feedback.setBeingDragged(parent.m_feedback.isBeingDragged());
    setBackground(parent.getBackground());
    m_feedback.setHighlightColor(parent.m_feedback.getHighlightColor());
    return changed;
}

void AlbumMatPage::paintClone(QPainter &painter, std::map<QString, QImage> &cache, bool printing, bool showNames)
{
    const QMap<QString, QPainterPath> &shapes = getOpeningShapes();
    if (shapes.isEmpty())
        return;
    const QRect matRect(QPoint(0, 0), getMatDimension());
    painter.fillRect(matRect, getBackground());
    for (auto it = shapes.cbegin(); it != shapes.cend(); ++it) {
        if (m_openings.getImageTable().find(it.key()) == m_openings.getImageTable().end())
            AlbumOpeningPicture::fillOpening(painter, *this, it.key(), Qt::lightGray);
    }
    const QString &highlight = m_feedback.getHighlightLocation();
    if (!highlight.isNull() && shapes.contains(highlight)) {
        AlbumOpeningPicture::fillOpening(painter, *this, highlight, m_feedback.getHighlightColor());
        painter.save();
        rotateLayout(painter, highlight, shapes.value(highlight).boundingRect());
        painter.strokePath(shapes.value(highlight), QPen(Qt::black));
        painter.restore();
    }

    // Ascending location order, so the clone lays overlapping images as the page images do.
    for (auto entry = m_openings.getImageTable().crbegin(); entry != m_openings.getImageTable().crend();
         ++entry) {
        const QString &location = entry->first;
        const auto shape = shapes.constFind(location);
        const auto rect = m_openings.getImageRectangles().constFind(location);
        if (!entry->second || shape == shapes.cend() || rect == m_openings.getImageRectangles().cend())
            continue;
        ImageData &image = *entry->second;
        const QRect target(qRound(rect->x()), qRound(rect->y()), qRound(rect->width()), qRound(rect->height()));
        QImage picture;
        if (!printing) {
            const auto cached = cache.find(location);
            if (cached != cache.end())
                picture = cached->second;
        }
        if (picture.isNull()) {
            const std::shared_ptr<CropSet> crop = getCropSet(location);
            picture = AlbumOpeningPicture::uprightPicture(
                image.getLowResImageColorized(crop.get()), image, crop.get());
            if (picture.isNull())
                continue;
            if (printing && target.width() > 0 && target.height() > 0)
                picture = ImageUtils::scaleImage(picture, double(target.width()) / picture.width(),
                                                 double(target.height()) / picture.height());
            else if (!printing)
                cache[location] = picture;
        }
        painter.save();
        painter.setClipRect(matRect);
        rotateLayout(painter, location, shape->boundingRect());
        painter.setClipPath(*shape, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
        painter.restore();
    }

    if (showNames) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(9);
        const QFontMetrics metrics(font, painter.device());
        painter.save();
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (const auto &[location, image] : m_openings.getImageTable()) {
            const auto rect = m_openings.getImageRectangles().constFind(location);
            if (!image || rect == m_openings.getImageRectangles().cend())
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
