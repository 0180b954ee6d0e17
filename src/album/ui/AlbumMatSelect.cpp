/*
 * Draws one mat of the browser and turns clicks on it into calls to the browser, which is also
 * asked for the mat's ID at construction. Painting goes in layers: white openings, then black
 * outlines of the bordered ones, then at most one frame around the tile.
 */
#include "album/ui/AlbumMatSelect.h"

#include "album/AlbumCompany.h"
#include "album/ui/ShowAllMats.h"
#include "widgets/SelectionLook.h"

#include <QPainter>
#include <QPen>

namespace orvella {

AlbumMatSelect::AlbumMatSelect(ShowAllMats &browser,
                               const AlbumMatLayout &definitions,
                               const QString &matLayoutId,
                               QSize tileSize,
                               QSize albumSize,
                               QSize scalePercent,
                               bool favorite)
    : AlbumMat(matLayoutId, definitions, tileSize, QSize(0, 0), albumSize, scalePercent)
    , m_browser(browser)
    , m_toolTip(browser.getAlbumCompany().getModelSizeMatAttribute(matLayoutId, QStringLiteral("ID")))
    , m_scaled(scalePercent != QSize(100, 100))
    , m_favorite(favorite)
{
    setBackground(Qt::black);
}

void AlbumMatSelect::mouseClicked(int clickCount)
{
    // Only a count of exactly two applies the mat; a third quick click counts as a selection
    // again.
    if (clickCount == 2)
        m_browser.matDbClick(getMatLayoutID());
    else
        m_browser.showSelectedMat(*this);
}

void AlbumMatSelect::paintMat(QPainter &painter)
{
    const QMap<QString, QPainterPath> &shapes = getOpeningShapes();
    // A mat without openings gets no frame either, not even as a favourite.
    if (shapes.isEmpty())
        return;
    const QSize tile = getMatDimension();
    bool fullBleed = false;
    for (auto it = shapes.cbegin(); it != shapes.cend(); ++it) {
        const QRectF bounds = it.value().boundingRect();
        const std::optional<QTransform> restore = rotateLayout(painter, it.key(), bounds);
        painter.fillPath(it.value(), Qt::white);
        if (restore)
            painter.setTransform(*restore);
        // One opening that reaches the tile's full width or height is enough, whichever its place
        // in the map. The bounds are measured before any turning.
        if (bounds.width() >= tile.width() || bounds.height() >= tile.height())
            fullBleed = true;
    }
    drawLayoutBorders(painter);
    if (!m_scaled && !fullBleed && !m_favorite)
        return;
    const QRect frame(0, 0, tile.width() - 1, tile.height() - 1);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The favourite's red frame takes precedence over the plain one, also on a scaled or
    // full-bleed tile.
    if (m_favorite) {
        painter.setPen(QPen(Qt::red, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    } else {
        // On a selected tile the frame takes the selection colour instead of black. Width 0 makes
        // a cosmetic pen, one pixel wide under any scaling.
        painter.setPen(QPen(getBackground() == SelectionLook::background() ? SelectionLook::background() : QColor(Qt::black), 0));
    }
    painter.drawRect(frame);
    painter.restore();
}

void AlbumMatSelect::drawLayoutBorders(QPainter &painter) const
{
    const QMap<QString, QPainterPath> &shapes = getOpeningShapes();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0));
    for (const QString &locationId : getBorderedOpenings()) {
        // The bordered openings come as ids, and an id that has no shape is skipped.
        const auto shape = shapes.constFind(locationId);
        if (shape != shapes.cend())
            painter.drawPath(shape.value());
    }
    painter.restore();
}

} // namespace orvella
