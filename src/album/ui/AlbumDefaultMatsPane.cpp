/*
 * Lays out, paints and hit-tests mat tiles that are not widgets. placeTiles turns the tiles' sizes
 * into rectangles, and painting, clicks and tool tips read those rectangles by the same index, so
 * the cells have to be rebuilt whenever the tiles or the width change. A click needs a press and a
 * release on one tile, and only then reaches the tile's click method.
 */
#include "album/ui/AlbumDefaultMatsPane.h"

#include "album/ui/AlbumMatDefaultMats.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace orvella {

AlbumDefaultMatsPane::AlbumDefaultMatsPane(QWidget *parent)
    : QWidget(parent)
    , m_message(new QLabel(this))
{
    m_message->hide();
}

AlbumDefaultMatsPane::~AlbumDefaultMatsPane() = default;

void AlbumDefaultMatsPane::setTiles(std::vector<std::unique_ptr<AlbumMatDefaultMats>> tiles)
{
    // Cleared first because the assignment below destroys the old tiles, and a release arriving
    // later would compare and click a dangling pointer.
    m_pressed = nullptr;
    m_tiles = std::move(tiles);
    placeTiles();
    // placeTiles returns before its own repaint when there are no tiles, so the old ones are wiped
    // from here.
    update();
}

void AlbumDefaultMatsPane::setMessage(const QString &text)
{
    m_message->setText(text);
    // The label must have its new size before placeTiles, which centres it by its width.
    m_message->adjustSize();
    placeTiles();
}

QRect AlbumDefaultMatsPane::getTileGeometry(int index) const
{
    return index >= 0 && index < m_cells.size() ? m_cells.at(index) : QRect();
}

AlbumMatDefaultMats *AlbumDefaultMatsPane::tileAt(const QPoint &point) const
{
    for (qsizetype i = 0; i < m_cells.size(); ++i)
        if (m_cells.at(i).contains(point))
            return m_tiles.at(size_t(i)).get();
    return nullptr;
}

QSize AlbumDefaultMatsPane::sizeHint() const
{
    // A default-made QSize is invalid, so until setPreferredSize is called the hint is 5 by 5.
    return m_preferredSize.isValid() ? m_preferredSize : QSize(GAP, GAP);
}

void AlbumDefaultMatsPane::setPreferredSize(const QSize &size)
{
    m_preferredSize = size;
    setMinimumHeight(size.height());
    updateGeometry();
}

bool AlbumDefaultMatsPane::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const AlbumMatDefaultMats *tile = tileAt(help->pos());
        if (tile && !tile->getToolTip().isEmpty())
            QToolTip::showText(help->globalPos(), tile->getToolTip(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void AlbumDefaultMatsPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        painter.save();
        painter.translate(m_cells.at(i).topLeft());
        // Set after the translation, so the clip is in the tile's own coordinates: the tile draws
        // from (0, 0) and cannot paint over its neighbours.
        painter.setClipRect(QRect(QPoint(0, 0), m_cells.at(i).size()));
        m_tiles.at(size_t(i))->paint(painter);
        painter.restore();
    }
}

void AlbumDefaultMatsPane::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? tileAt(event->position().toPoint()) : nullptr;
}

void AlbumDefaultMatsPane::mouseReleaseEvent(QMouseEvent *event)
{
    AlbumMatDefaultMats *tile = m_pressed;
    // Dropped before the click, because the click runs dialog code that may refill the pane and
    // destroy the tile.
    m_pressed = nullptr;
    if (tile && event->button() == Qt::LeftButton && tile == tileAt(event->position().toPoint()))
        tile->click();
}

void AlbumDefaultMatsPane::resizeEvent(QResizeEvent *)
{
    placeTiles();
}

void AlbumDefaultMatsPane::placeTiles()
{
    m_cells.clear();
    m_message->setVisible(m_tiles.empty() && !m_message->text().isEmpty());
    if (m_tiles.empty()) {
        m_message->move(std::max(0, (width() - m_message->width()) / 2), GAP);
        return;
    }
    // Rows as a centred flow layout makes them: tiles side by side while they fit, each row
    // centred, a gap around every tile.
    const int available = width();
    int y = GAP;
    size_t first = 0;
    while (first < m_tiles.size()) {
        size_t end = first;
        int rowWidth = GAP;
        int rowHeight = 0;
        while (end < m_tiles.size()) {
            const QSize size = m_tiles.at(end)->getMatDimension();
            // The first tile of a row is taken even when it is wider than the pane; otherwise end
            // would stay at first and the outer loop would never finish.
            if (end > first && rowWidth + size.width() + GAP > available)
                break;
            rowWidth += size.width() + GAP;
            rowHeight = std::max(rowHeight, size.height());
            ++end;
        }
        // rowWidth counts the gaps at both ends. In a pane 350 wide, four tiles of 75 give 5 + 4 *
        // 80 = 325 and a fifth would need 405, so the row breaks; x starts at 12 + 5 = 17.
        int x = (available - rowWidth) / 2 + GAP;
        for (size_t i = first; i < end; ++i) {
            const QSize size = m_tiles.at(i)->getMatDimension();
            // Lower tiles are centred on the height of the tallest in their row.
            m_cells.append(QRect(QPoint(x, y + (rowHeight - size.height()) / 2), size));
            x += size.width() + GAP;
        }
        y += rowHeight + GAP;
        first = end;
    }
    update();
}

} // namespace orvella
