/*
 * Paints the grid's cells and keeps finished ones for reuse. For each cell, paint collects what
 * affects its look, reads the image's version and asks the table for the thumbnail. With a
 * thumbnail, composedCell returns a kept pixmap or has paintCell draw a new one; without one,
 * paintCell draws straight to the screen. Scaled shadows and rank marks are cached too, so
 * composing a cell seldom scales or loads anything.
 */
#include "lighttable/LightTableCellDelegate.h"

#include "base/AppState.h"
#include "base/SystemResources.h"
#include "image/ImageData.h"
#include "image/ImageProxies.h"
#include "lighttable/LightTableModel.h"
#include "project/ImageProject.h"
#include "project/group/RankedImageGroup.h"

#include <QFontMetrics>
#include <QPainter>

namespace orvella {

namespace {

// The thumbnail sits kCellThumbLift above the cell's centre. The shadow starts frame plus offset,
// 5 pixels, left of and above it and is 4 + 13 = 17 larger each way, so it reaches 12 past the
// right and bottom edges.
constexpr int kCellShadowOffset = 4;
constexpr int kCellFrameWidth = 1;
constexpr int kCellShadowMargin = 13;
constexpr int kCellThumbLift = 3;
constexpr int kCellSelectionBorder = 2;
constexpr QRgb kCellHighlightBackground = qRgb(192, 192, 192);
// Composed cells are kept for twice the grid's shown area: a screenful and the rows scrolled past.
// A strip inside an outer scroll area counts only the part it shows.
constexpr qint64 kComposedScreens = 2;

qint64 lightTableCellBytes(const QPixmap &pixmap)
{
    // The product is widened before multiplying so that it cannot overflow int. A 120 by 120
    // pixmap of depth 32 costs 57600; the minimum of 1 gives even an empty pixmap a cost.
    return std::max<qint64>(1, qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8);
}

} // namespace

LightTable::LightTableCellRenderer::LightTableCellRenderer(LightTable &table)
    : QStyledItemDelegate(&table)
    , m_table(table)
{}

QSize LightTable::LightTableCellRenderer::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const int size = m_table.look().getCellSize();
    return QSize(size, size);
}

void LightTable::LightTableCellRenderer::clearScaled()
{
    // Both caches depend on the table's look. The rank marks do not and are kept.
    m_shadows.clear();
    m_composed.clear();
}

const QPixmap &LightTable::LightTableCellRenderer::shadowFor(const QSize &thumbSize) const
{
    // Width in the upper and height in the lower 32 bits give each size its own key. The casts to
    // quint32 come first so that a height cannot spill into the upper half.
    const quint64 key = (quint64(quint32(thumbSize.width())) << 32) | quint32(thumbSize.height());
    auto found = m_shadows.find(key);
    if (found == m_shadows.end()) {
        const QSize scaled(thumbSize.width() + kCellShadowOffset + kCellShadowMargin,
                           thumbSize.height() + kCellShadowOffset + kCellShadowMargin);
        found = m_shadows.insert(key,
                                 QPixmap::fromImage(m_table.look().getShadowImage().scaled(
                                     scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    return *found;
}

QString LightTable::LightTableCellRenderer::rankMarkNameFor(const ImageData &image) const
{
    ImageProject *project = AppState::getProject();
    if (!project)
        return QString();
    // The first ranking that contains the image decides the mark. Without one the name is a null
    // string, which rankMark takes as no mark.
    for (const std::shared_ptr<RankedImageGroup> &ranking : project->getRankedImageGroups()) {
        if (ranking->contains(&image))
            return ranking->getSmallIconName();
    }
    return QString();
}

const QPixmap *LightTable::LightTableCellRenderer::rankMark(const QString &name) const
{
    if (name.isNull())
        return nullptr;
    auto found = m_rankMarks.find(name);
    // An icon that comes back null is remembered too, so it is not asked for at every paint.
    if (found == m_rankMarks.end())
        found = m_rankMarks.insert(name, QPixmap::fromImage(SystemResources::getImageIcon(name)));
    return found->isNull() ? nullptr : &*found;
}

void LightTable::LightTableCellRenderer::paintCell(QPainter &painter,
                                                   const QRect &cell,
                                                   const QPixmap *thumb,
                                                   const Look &look) const
{
    const LightTableLook &shown = m_table.look();
    // The fill covers the whole cell, which composedCell relies on: its new pixmap starts with
    // undefined content.
    painter.fillRect(
        cell, look.highlighted ? QColor::fromRgb(kCellHighlightBackground) : shown.getBackgroundColor());
    if (look.selected) {
        QPen border(shown.getSelectionColor(), kCellSelectionBorder);
        border.setJoinStyle(Qt::MiterJoin);
        painter.setPen(border);
        painter.setBrush(Qt::NoBrush);
        // The 2 pixel pen is centred on its path, so moving the path in by 1 keeps the border
        // inside the cell: at 120 wide it covers 0 to 2 and 118 to 120.
        painter.drawRect(QRectF(cell).adjusted(1, 1, -1, -1));
    }

    if (thumb && !thumb->isNull()) {
        const int tw = thumb->width();
        const int th = thumb->height();
        const int x = cell.x() + (cell.width() - tw) / 2;
        const int y = cell.y() + (cell.height() - th) / 2;
        if (shown.getShowShadow()) {
            if (!shown.getShadowImage().isNull())
                painter.drawPixmap(x - kCellFrameWidth - kCellShadowOffset,
                                   y - kCellThumbLift - kCellFrameWidth - kCellShadowOffset,
                                   shadowFor(thumb->size()));
            // One pixel larger than the thumbnail on each side, this leaves a white frame once the
            // thumbnail covers the middle.
            painter.fillRect(QRect(x - 1, y - kCellThumbLift - 1, tw + 2, th + 2), Qt::white);
        }
        painter.drawPixmap(x, y - kCellThumbLift, *thumb);
    }

    if (shown.getShowNames()) {
        painter.setFont(m_table.font());
        const QColor text = shown.getTextColor().isValid() ? shown.getTextColor() : QColor(Qt::black);
        painter.setPen(look.highlighted ? QColor(Qt::black) : text);
        const QFontMetrics metrics(m_table.font());
        // The descenders stay above the selection border, which would otherwise cross the name.
        painter.drawText(cell.x() + cell.width() / 2 - metrics.horizontalAdvance(look.name) / 2,
                         cell.y() + cell.height() - metrics.descent() - kCellSelectionBorder,
                         look.name);
    }
    if (const QPixmap *mark = rankMark(look.markName))
        painter.drawPixmap(cell.x() + 3, cell.y() + 3, *mark);
}

const QPixmap *LightTable::LightTableCellRenderer::composedCell(
    const QRect &cell, qreal pixelRatio, quint64 version, const QPixmap &thumb, const Look &look) const
{
    // Keyed by version alone, so different images must not share a version. The look, pixel ratio
    // and size have to match as well; if one differs, the cell is composed anew and replaces the
    // kept one.
    if (const Composed *kept = m_composed.object(version);
        kept && kept->look == look && kept->pixmap.devicePixelRatio() == pixelRatio
        && kept->pixmap.deviceIndependentSize() == QSizeF(cell.size()))
        return &kept->pixmap;

    const QSize shown = m_table.viewport()->visibleRegion().boundingRect().size() * pixelRatio;
    // The limit only grows, at 4 bytes a pixel: a shown area of 1000 by 800 allows 2 * 1000 * 800
    // * 4 = 6400000 bytes, about 111 cells of 120 by 120.
    m_composed.setMaxCost(
        std::max(m_composed.maxCost(), kComposedScreens * shown.width() * shown.height() * 4));
    auto composed = std::make_unique<Composed>();
    composed->look = look;
    composed->pixmap = QPixmap(cell.size() * pixelRatio);
    composed->pixmap.setDevicePixelRatio(pixelRatio);
    {
        // The block ends the painter before the pixmap is handed to the cache, which may delete it
        // at once.
        QPainter painter(&composed->pixmap);
        paintCell(painter, QRect(QPoint(0, 0), cell.size()), &thumb, look);
    }
    const qint64 cost = lightTableCellBytes(composed->pixmap);
    // The cache owns the cell from here on, even on failure: one costing more than the whole limit
    // is deleted and false comes back, and the caller then paints directly. The pointer returned
    // otherwise holds only until a later insertion evicts the cell.
    if (!m_composed.insert(version, composed.release(), cost))
        return nullptr;
    return &m_composed.object(version)->pixmap;
}

void LightTable::LightTableCellRenderer::paint(QPainter *painter,
                                               const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    const QRect cell = option.rect;
    painter->save();
    // Within one rectangle Qt copies and fills rows itself; the many rectangles a scroll and the
    // thumbnails' repaints leave behind would send every row of the cell through worker threads.
    painter->setClipRect(cell, Qt::IntersectClip);
    const ImagePtr image = m_table.imageAt(index.row(), index.column());
    // A place in the grid without an image gets only the background, and the painter's state is
    // restored on this way out as well.
    if (!image) {
        painter->fillRect(cell, m_table.look().getBackgroundColor());
        painter->restore();
        return;
    }
    const Look look{image->getName(),
                    rankMarkNameFor(*image),
                    m_table.isCellSelected(index.row(), index.column()),
                    m_table.getShowHightlightBackground(*image)};
    // One reading of the version keys both the thumbnail and the composed cell.
    const quint64 version = ImageProxies(*image).version();
    const QPixmap *thumb
        = m_table.thumbnailFor(image, version, m_table.m_model->indexOf(index.row(), index.column()));
    if (thumb) {
        if (const QPixmap *composed
            = composedCell(cell, painter->device()->devicePixelRatio(), version, *thumb, look))
            painter->drawPixmap(cell.topLeft(), *composed);
        else
            paintCell(*painter, cell, thumb, look);
    } else {
        // This state is not kept: the composed cell's key does not tell whether a thumbnail was
        // there, so a bare cell would still match after the thumbnail arrived.
        paintCell(*painter, cell, nullptr, look);
    }
    painter->restore();
}

} // namespace orvella
