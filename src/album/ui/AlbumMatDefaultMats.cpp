/*
 * Draws a catalogue mat as a small tile for the default-mats dialog and passes clicks back to it.
 * The base class holds the opening shapes and the size; this class adds the tool tip, fetched once
 * from the dialog at construction, and the rule for the frame.
 */
#include "album/ui/AlbumMatDefaultMats.h"

#include "album/ui/AlbumDefaultMats.h"

#include <QPainter>

namespace orvella {

AlbumMatDefaultMats::AlbumMatDefaultMats(QSize scalePercent,
                                         bool clickable,
                                         QSize albumSize,
                                         QSize tileSize,
                                         const QString &matId,
                                         const AlbumMatLayout &definitions,
                                         AlbumDefaultMats &dialog)
    : AlbumMat(matId, definitions, tileSize, QSize(0, 0), albumSize, scalePercent)
    , m_dialog(dialog)
    , m_clickable(clickable)
    , m_scaled(scalePercent != QSize(100, 100))
    , m_bounds(QPoint(0, 0), tileSize)
{
    // A tile without a mat id has nothing to look up and keeps an empty tool tip.
    if (!matId.isEmpty())
        m_toolTip = dialog.getMatAttribute(matId, QStringLiteral("ID"));
}

void AlbumMatDefaultMats::click()
{
    if (m_clickable)
        m_dialog.showSelectedMat(*this);
}

void AlbumMatDefaultMats::paintMat(QPainter &painter)
{
    QRectF lastFilled;
    const QMap<QString, QPainterPath> &shapes = getOpeningShapes();
    for (auto shape = shapes.cbegin(); shape != shapes.cend(); ++shape) {
        lastFilled = shape->boundingRect();
        // The bounds are those of the unturned shape. When a transform comes back it is put back
        // after filling, so the next opening is not drawn turned as well.
        const std::optional<QTransform> kept = rotateLayout(painter, shape.key(), lastFilled);
        painter.fillPath(*shape, Qt::white);
        if (kept)
            painter.setTransform(*kept);
    }
    const QSize size = getMatDimension();
    // A mat whose opening fills it edge to edge would melt into a white tile without the frame.
    if (m_scaled
        || (!shapes.isEmpty()
            && (lastFilled.width() == size.width() || lastFilled.height() == size.height()))) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // One less than the size keeps the right and bottom edges inside the tile: at 75 pixels
        // they lie at 74, while 75 would fall on the clip's edge.
        painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    }
}

} // namespace orvella
