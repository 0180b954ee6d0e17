/*
 * Scrolls a view while something is dragged near the border of its visible part. Both the insets
 * and the scroll step start from visibleRect, which is in the view's coordinates, as the drag
 * point must be. The resulting steps are added to the scroll bars' values, which Qt keeps within
 * their range.
 */
#include "lighttable/ImageDragAutoScrollPane.h"

#include <QScrollBar>

namespace orvella {

ImageDragAutoScrollPane::ImageDragAutoScrollPane(QWidget *view,
                                                 Qt::ScrollBarPolicy vertical,
                                                 Qt::ScrollBarPolicy horizontal,
                                                 QWidget *parent)
    : QScrollArea(parent)
{
    setVerticalScrollBarPolicy(vertical);
    setHorizontalScrollBarPolicy(horizontal);
    setWidgetResizable(false);
    if (view)
        setWidget(view);
}

QRect ImageDragAutoScrollPane::visibleRect() const
{
    const QWidget *view = widget();
    if (!view)
        return QRect();
    // The viewport's origin mapped into the view gives the scrolled distance; the intersection
    // cuts off viewport area beyond a view smaller than it.
    return QRect(view->mapFrom(viewport(), QPoint(0, 0)), viewport()->size()).intersected(view->rect());
}

QMargins ImageDragAutoScrollPane::getAutoscrollInsets() const
{
    const QWidget *view = widget();
    if (!view)
        return QMargins();
    const QRect visible = visibleRect();
    return QMargins(visible.left() + m_margin,
                    visible.top() + m_margin,
                    view->width() - visible.x() - visible.width() + m_margin,
                    view->height() - visible.y() - visible.height() + m_margin);
}

void ImageDragAutoScrollPane::autoscroll(const QPoint &point)
{
    const QWidget *view = widget();
    if (!view)
        return;
    const QRect visible = visibleRect();
    int dx = 0;
    int dy = 0;
    // The vertical step grows toward the edge. With margin 20 and the visible top at 100, a point
    // at 106 gives -(20 - 6) / 2 = -7. An edge already at the view's end gives no step.
    if (point.y() < visible.top() + m_margin && visible.top() > 0)
        dy = -(m_margin - (point.y() - visible.top())) / 2;
    else if (point.y() > visible.bottom() - m_margin && visible.bottom() < view->height() - 1)
        dy = (m_margin - (visible.bottom() - point.y())) / 2;
    if (point.x() < visible.left() + m_margin && visible.left() > 0)
        dx = -m_margin;
    else if (point.x() > visible.right() - m_margin && visible.right() < view->width() - 1)
        dx = m_margin;
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
}

} // namespace orvella
