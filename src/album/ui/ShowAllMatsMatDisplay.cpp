/*
 * Shows the mats as tiles in two panels and turns mouse events into clicks on them. The tiles are
 * plain objects, not widgets, so each panel owns them, places them, paints them and finds the one
 * under the mouse. Positions are worked out when first asked for and kept until the tiles or the
 * panel's width change; painting, tool tips and clicks all read them through tileRect.
 */
#include "album/ui/ShowAllMatsMatDisplay.h"

#include "album/ui/AlbumMatSelect.h"
#include "widgets/LightSurface.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace orvella {

ShowAllMats::MatDisplay::Panel::Panel(QWidget *parent)
    : ScrollablePanel(parent)
{
    setScrollIncrement(ShowAllMats::TILE_SIZE);
    LightSurface::apply(this);
    setMouseTracking(false);
}

ShowAllMats::MatDisplay::Panel::~Panel() = default;

void ShowAllMats::MatDisplay::Panel::addTile(std::unique_ptr<AlbumMatSelect> tile)
{
    m_tiles.push_back(std::move(tile));
    // No widget is -1 wide, so this marks the positions as outdated and the next tileRect call
    // works them out again. Adding many tiles thus costs one layout.
    m_cellsWidth = -1;
}

void ShowAllMats::MatDisplay::Panel::removeAll()
{
    // Points into m_tiles, so it must go with them; a release that follows then finds nothing
    // pressed and is ignored.
    m_pressed = nullptr;
    m_tiles.clear();
    m_cells.clear();
    m_cellsWidth = -1;
}

void ShowAllMats::MatDisplay::Panel::setPreferredSize(QSize size)
{
    m_preferredSize = size;
    updateGeometry();
    // The scroll area is not set to resize its widget, so the panel has to take its new size
    // itself.
    resize(size);
}

void ShowAllMats::MatDisplay::Panel::layoutTiles()
{
    // A centred flow: a row takes tiles while they fit between the side gaps, and is centred.
    const int available = width() - 2 * GAP;
    m_cells.assign(m_tiles.size(), QRect());
    int y = GAP;
    size_t rowStart = 0;
    while (rowStart < m_tiles.size()) {
        int rowWidth = 0;
        int rowHeight = 0;
        size_t rowEnd = rowStart;
        while (rowEnd < m_tiles.size()) {
            const QSize tile = m_tiles[rowEnd]->getMatDimension();
            const int widened = rowWidth == 0 ? tile.width() : rowWidth + GAP + tile.width();
            // The first tile of a row is taken even when it is wider than the space; otherwise the
            // row would stay empty and the outer loop would never end.
            if (rowWidth != 0 && widened > available)
                break;
            rowWidth = widened;
            rowHeight = std::max(rowHeight, tile.height());
            ++rowEnd;
        }
        // Half of the unused width goes to the left: a row 60 narrower than the space starts 30 to
        // the right of the side gap.
        int x = GAP + (available - rowWidth) / 2;
        for (size_t i = rowStart; i < rowEnd; ++i) {
            const QSize tile = m_tiles[i]->getMatDimension();
            // Tiles lower than the row's highest one are centred vertically.
            m_cells[i] = QRect(QPoint(x, y + (rowHeight - tile.height()) / 2), tile);
            x += tile.width() + GAP;
        }
        y += rowHeight + GAP;
        rowStart = rowEnd;
    }
    m_cellsWidth = width();
}

QRect ShowAllMats::MatDisplay::Panel::tileRect(int index) const
{
    // The cast lets a const query renew the stored positions, which are merely a cache. A resize
    // needs no handler, as the changed width is noticed here.
    if (m_cellsWidth != width())
        const_cast<Panel *>(this)->layoutTiles();
    if (index < 0 || size_t(index) >= m_cells.size())
        return QRect();
    return m_cells[size_t(index)];
}

// A point in a gap or beyond the last tile gives null, which the callers must check.
AlbumMatSelect *ShowAllMats::MatDisplay::Panel::tileAt(const QPoint &point) const
{
    for (size_t i = 0; i < m_tiles.size(); ++i)
        if (tileRect(int(i)).contains(point))
            return m_tiles[i].get();
    return nullptr;
}

bool ShowAllMats::MatDisplay::Panel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const AlbumMatSelect *tile = tileAt(help->pos());
        if (tile && !tile->getToolTipText().isEmpty())
            QToolTip::showText(help->globalPos(), tile->getToolTipText(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return ScrollablePanel::event(event);
}

void ShowAllMats::MatDisplay::Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const QRect cell = tileRect(int(i));
        painter.save();
        // Each tile paints as if its corner were at 0,0 and is clipped to its cell. The restore
        // below undoes both before the next tile.
        painter.translate(cell.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), cell.size()));
        m_tiles[i]->paint(painter);
        painter.restore();
    }
}

void ShowAllMats::MatDisplay::Panel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = tileAt(event->position().toPoint());
}

// Qt sends press, release, double click and release, so a tile gets mouseClicked(1) before
// mouseClicked(2).
void ShowAllMats::MatDisplay::Panel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click acts at once; its release is no click of its own.
    m_pressed = nullptr;
    if (event->button() != Qt::LeftButton)
        return;
    if (AlbumMatSelect *tile = tileAt(event->position().toPoint()))
        tile->mouseClicked(2);
}

void ShowAllMats::MatDisplay::Panel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    AlbumMatSelect *tile = tileAt(event->position().toPoint());
    AlbumMatSelect *pressed = m_pressed;
    // Cleared before the click is passed on, because nothing may be read from the panel's old
    // tiles after that call.
    m_pressed = nullptr;
    // A click is a press and a release on the same tile; what it does may refill the panel.
    if (tile && tile == pressed)
        tile->mouseClicked(1);
}

// The panels start without a parent and belong to nobody until a scroll pane takes them.
ShowAllMats::MatDisplay::MatDisplay()
    : m_allMats(new Panel)
    , m_favorites(new Panel)
{}

void ShowAllMats::MatDisplay::removeAll()
{
    for (Panel *panel : {m_allMats.data(), m_favorites.data()})
        if (panel)
            panel->removeAll();
}

void ShowAllMats::MatDisplay::validate()
{
    for (Panel *panel : {m_allMats.data(), m_favorites.data()})
        if (panel)
            panel->updateGeometry();
}

// update only schedules the painting, so several calls in a row end in one paint.
void ShowAllMats::MatDisplay::repaint()
{
    for (Panel *panel : {m_allMats.data(), m_favorites.data()})
        if (panel)
            panel->update();
}

} // namespace orvella
