/*
 * Arranges a number of equal cells in a wrapping grid, converts between cell indexes and pixels,
 * and leaves the drawing to the painter callback. The column count follows from the width alone,
 * and layout, hit testing, exposure and height are derived from it, so they agree on where a row
 * wraps. A paint turns the exposed rectangle into an index range, announces it and then draws it;
 * mouse events are resolved to a cell and leave as signals.
 */
#include "templates/ui/ThumbFlowPanel.h"

#include "widgets/LightSurface.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace orvella {

ThumbFlowPanel::ThumbFlowPanel(CellPainter painter, QWidget *parent)
    : QWidget(parent)
    , m_painter(std::move(painter))
{
    LightSurface::apply(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ThumbFlowPanel::setCellCount(int count)
{
    m_count = count;
    // The count decides the height, so the layout has to ask for it again.
    updateGeometry();
    update();
}

bool ThumbFlowPanel::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !m_tip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const int index = cellAt(help->pos());
    const QString tip = index >= 0 ? m_tip(index) : QString();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this, cellRect(index));
    return true;
}

int ThumbFlowPanel::columns(int width) const
{
    // A width of 590 gives (590 - 5) / 145 = 4 columns. The minimum of one keeps divisions by this
    // result valid on a very narrow panel.
    return std::max(1, (width - GAP) / (CELL + GAP));
}

QRect ThumbFlowPanel::cellRect(int index) const
{
    const int perRow = columns(width());
    return QRect(GAP + (index % perRow) * (CELL + GAP), GAP + (index / perRow) * (CELL + GAP), CELL, CELL);
}

int ThumbFlowPanel::cellAt(const QPoint &point) const
{
    const int perRow = columns(width());
    const int column = (point.x() - GAP) / (CELL + GAP);
    const int row = (point.y() - GAP) / (CELL + GAP);
    // Past the last column, row * perRow + column would name a cell of the next row.
    if (point.x() < GAP || point.y() < GAP || column >= perRow)
        return -1;
    const int index = row * perRow + column;
    // The division counts the gap after a cell as part of it: x = 147 gives column 0, though that
    // cell ends at 144, so the rectangle decides.
    return index < m_count && cellRect(index).contains(point) ? index : -1;
}

std::pair<int, int> ThumbFlowPanel::cellsIn(const QRect &area) const
{
    const int perRow = columns(width());
    const int firstRow = std::max(0, (area.top() - GAP) / (CELL + GAP));
    const int lastRow = std::max(0, (area.bottom() - GAP) / (CELL + GAP));
    // Both ends are clamped to the count, so an empty panel gives {0, -1}. With 10 cells in rows
    // of 4, rows 0 to 2 give {0, 9}.
    return {std::min(m_count, firstRow * perRow), std::min(m_count, (lastRow + 1) * perRow) - 1};
}

int ThumbFlowPanel::heightForWidth(int width) const
{
    const int perRow = columns(width);
    // Rounds up: 10 cells in 4 columns need 13 / 4 = 3 rows.
    const int rows = (m_count + perRow - 1) / perRow;
    return GAP + rows * (CELL + GAP);
}

QSize ThumbFlowPanel::sizeHint() const
{
    return QSize(GAP + 4 * (CELL + GAP), heightForWidth(GAP + 4 * (CELL + GAP)));
}

void ThumbFlowPanel::paintEvent(QPaintEvent *event)
{
    const auto [first, last] = cellsIn(event->rect());
    // Emitted before the painter is opened, so a directly connected slot has finished before the
    // cells are drawn.
    if (last >= first)
        Q_EMIT cellsShown(first, last);
    QPainter g(this);
    for (int index = first; index <= last; ++index)
        m_painter(g, index, cellRect(index));
}

void ThumbFlowPanel::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT cellPressed(cellAt(event->position().toPoint()), event);
}

void ThumbFlowPanel::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT cellReleased(cellAt(event->position().toPoint()), event);
}

void ThumbFlowPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int index = cellAt(event->position().toPoint());
    if (index >= 0 && event->button() == Qt::LeftButton)
        Q_EMIT cellDoubleClicked(index);
}

} // namespace orvella
