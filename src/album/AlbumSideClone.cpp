/*
 * Mirrors an album side into a clone at another scale and draws it. takeParentState copies the
 * parent's layout, images, crops and highlight into the clone and reports which openings differ
 * from before. paint then works from the clone's own tables and a picture cache keyed by opening.
 * The cache is not checked against the images, so the reported openings are the ones whose cached
 * pictures are out of date.
 */
#include "album/AlbumSideClone.h"

#include "album/AlbumMatPage.h"
#include "album/AlbumOpeningPicture.h"
#include "album/AlbumSideFeedback.h"
#include "album/AlbumViews.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace orvella {

bool AlbumSideClone::inFullScreenDesigner()
{
    const AlbumViews *views = AlbumViews::get();
    return views && views->isInFullScreenAlbumDesigner();
}

QStringList AlbumSideClone::takeParentState(AlbumMatPage &clone,
                                            AlbumSideFeedback &feedback,
                                            const AlbumMatPage &parent,
                                            double scaleX,
                                            double scaleY)
{
    // The layout is set up again only when the clone has none yet or its layout id or openings
    // differ, so an ordinary repaint skips that work.
    if (clone.getMatLayoutID() != parent.getMatLayoutID() || clone.getOpeningShapes().isEmpty()
        || clone.getLocationIDs() != parent.getLocationIDs()) {
        clone.setMatLayoutID(parent.getMatLayoutID());
        clone.setupLayout(parent.getMatLayout());
    }
    QStringList changed;
    // The comparison has to run before the tables are overwritten below, or nothing would differ.
    // An opening counts as changed when the parent has emptied it, holds another image object or
    // has another crop set id; -1 stands for no crop set entry.
    for (const auto &[location, image] : clone.getImageTable()) {
        const auto now = parent.getImageTable().find(location);
        if (now == parent.getImageTable().end() || now->second != image
            || parent.getCropSetTable().value(location, -1) != clone.getCropSetTable().value(location, -1))
            changed << location;
    }
    // The first pass sees only openings the clone already had filled; this one adds those newly
    // filled in the parent.
    for (const auto &[location, image] : parent.getImageTable()) {
        if (clone.getImageTable().find(location) == clone.getImageTable().end())
            changed << location;
    }
    // Copies, not the parent's own tables: the clone may outlive the parent in a view.
    clone.getImageTable() = parent.getImageTable();
    clone.getCropSetTable() = parent.getCropSetTable();
    clone.getImageRectangles().clear();
    for (auto it = parent.getImageRectangles().cbegin(); it != parent.getImageRectangles().cend(); ++it) {
        // The rectangle is first widened to whole pixels of the parent, then divided by the scale,
        // which must not be zero. At scale 0.5, x 10.4 and width 20.2 become 10 and 21, and then
        // 20 and 42 in the clone.
        const QRect whole = it.value().toAlignedRect();
        clone.getImageRectangles().insert(
            it.key(),
            QRectF(whole.x() / scaleX, whole.y() / scaleY, whole.width() / scaleX, whole.height() / scaleY));
    }
    clone.setHighlightLocation(parent.getHighlightLocation());
    clone.setBeingDragged(parent.isBeingDragged());
    clone.setBackground(parent.getBackground());
    feedback.setHighlightColor(parent.getHighlightColor());
    return changed;
}

void AlbumSideClone::paint(
    QPainter &painter, AlbumMatPage &clone, std::map<QString, QImage> &cache, bool printing, bool showNames)
{
    const QMap<QString, QPainterPath> &shapes = clone.getOpeningShapes();
    if (shapes.isEmpty())
        return;
    const QRect matRect(QPoint(0, 0), clone.getMatDimension());
    painter.fillRect(matRect, clone.getBackground());
    for (auto it = shapes.cbegin(); it != shapes.cend(); ++it) {
        if (clone.getImageTable().find(it.key()) == clone.getImageTable().end())
            AlbumOpeningPicture::fillOpening(painter, clone, it.key(), Qt::lightGray);
    }
    const QString &highlight = clone.getHighlightLocation();
    if (!highlight.isNull() && shapes.contains(highlight)) {
        // This fill lies beneath the images, so in a filled opening the picture covers it; the
        // yellow outline at the end still shows there.
        AlbumOpeningPicture::fillOpening(painter, clone, highlight, clone.getHighlightColor());
        painter.save();
        clone.rotateLayout(painter, highlight, shapes.value(highlight).boundingRect());
        painter.strokePath(shapes.value(highlight), QPen(Qt::black));
        painter.restore();
    }

    // Ascending location order, so the clone lays overlapping images as the page images do.
    for (auto entry = clone.getImageTable().crbegin(); entry != clone.getImageTable().crend(); ++entry) {
        const QString &location = entry->first;
        const auto shape = shapes.constFind(location);
        const auto rect = clone.getImageRectangles().constFind(location);
        if (!entry->second || shape == shapes.cend() || rect == clone.getImageRectangles().cend())
            continue;
        ImageData &image = *entry->second;
        const QRect target(
            qRound(rect->x()), qRound(rect->y()), qRound(rect->width()), qRound(rect->height()));
        QImage picture;
        // Printing passes the cache by in both directions, since its pictures are scaled to the
        // print target and would be the wrong size on screen.
        if (!printing) {
            const auto cached = cache.find(location);
            if (cached != cache.end())
                picture = cached->second;
        }
        if (picture.isNull()) {
            const std::shared_ptr<CropSet> crop = clone.getCropSet(location);
            picture = AlbumOpeningPicture::uprightPicture(
                image.getLowResImageColorized(crop.get()), image, crop.get());
            // A missing picture is not cached, so the next paint asks for it again.
            if (picture.isNull())
                continue;
            // Each direction has its own factor, so the picture fills the target exactly: 400 by
            // 300 into 200 by 150 gives 0.5 for both. On screen the picture is cached at its own
            // size and drawImage does the scaling.
            if (printing && target.width() > 0 && target.height() > 0)
                picture = ImageUtils::scaleImage(picture,
                                                 double(target.width()) / picture.width(),
                                                 double(target.height()) / picture.height());
            else if (!printing)
                cache[location] = picture;
        }
        painter.save();
        // The order matters: the mat's clip is set before the rotation and stays upright, while
        // the opening's clip is set after it and turns with the picture. Intersecting them keeps a
        // turned picture from spilling over the edge of the mat.
        painter.setClipRect(matRect);
        clone.rotateLayout(painter, location, shape->boundingRect());
        painter.setClipPath(*shape, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
        painter.restore();
    }

    // The names wait until all pictures are drawn, so no neighbouring image covers a label.
    if (showNames) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(9);
        // Measuring for the painter's own device keeps the box as wide as the text really drawn
        // there.
        const QFontMetrics metrics(font, painter.device());
        painter.save();
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (const auto &[location, image] : clone.getImageTable()) {
            const auto rect = clone.getImageRectangles().constFind(location);
            if (!image || rect == clone.getImageRectangles().cend())
                continue;
            const QString &name = image->getName();
            const int width = metrics.horizontalAdvance(name);
            // The label is centred under the image with its top at the lower edge: a centre of 100
            // and a text width of 41 put its left side at 80.
            const QRect box(
                int(rect->center().x()) - width / 2, int(rect->bottom()), width, metrics.height());
            painter.fillRect(box, Qt::white);
            painter.drawText(box, Qt::AlignCenter, name);
        }
        painter.restore();
    }

    for (auto it = clone.getRotations().cbegin(); it != clone.getRotations().cend(); ++it) {
        const auto shape = shapes.constFind(it.key());
        if (shape == shapes.cend())
            continue;
        painter.save();
        clone.rotateLayout(painter, it.key(), shape->boundingRect());
        painter.strokePath(*shape, QPen(Qt::black));
        painter.restore();
    }
    clone.drawLayoutBorders(painter);
    // Drawn last so that neither pictures, labels nor layout borders hide the outline of the
    // opening under the drag.
    if (!highlight.isNull() && shapes.contains(highlight)) {
        painter.save();
        clone.rotateLayout(painter, highlight, shapes.value(highlight).boundingRect());
        painter.strokePath(shapes.value(highlight), QPen(Qt::yellow, 2.0));
        painter.restore();
    }
}

} // namespace orvella
