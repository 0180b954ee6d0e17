#include "widgets/WholeRowScrollArea.h"

#include <QScrollBar>

namespace orvella {

WholeRowScrollArea::WholeRowScrollArea(int rowHeight, int lead, QWidget *parent)
    : QScrollArea(parent)
    , m_rowHeight(qMax(1, rowHeight))
    , m_lead(qMax(0, lead))
{
    verticalScrollBar()->setSingleStep(m_rowHeight);
}

int WholeRowScrollArea::wholeRowsHeight(int height, int rowHeight, int lead)
{
    if (rowHeight <= 0 || height <= lead + rowHeight)
        return height;
    return lead + (height - lead) / rowHeight * rowHeight;
}

void WholeRowScrollArea::resizeEvent(QResizeEvent *event)
{
    fitView();
    QScrollArea::resizeEvent(event);
}

void WholeRowScrollArea::fitView()
{
    // The view's height without a margin of ours: the pane's inside less its horizontal bar.
    const int frame = 2 * frameWidth();
    const QScrollBar *across = horizontalScrollBar();
    const int bar = across->isVisibleTo(this) ? across->sizeHint().height() : 0;
    const int full = height() - frame - bar;
    // Rows that all fit need no scrolling, and none is cut: the view keeps its whole height.
    const QWidget *rows = widget();
    const int needed = !rows ? 0 : (rows->minimumHeight() > 0 ? rows->minimumHeight() : rows->minimumSizeHint().height());
    const int margin = needed <= full ? 0 : full - wholeRowsHeight(full, m_rowHeight, m_lead);
    setViewportMargins(0, 0, 0, margin);
}

} // namespace orvella
