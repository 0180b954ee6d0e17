/*
 * Passes a client's scrolling wishes on to the scroll area around it.
 */
#include "widgets/Scrollable.h"

#include <QScrollArea>
#include <QScrollBar>

namespace orvella {

void Scrollable::attach(QWidget *client, const Scrollable &scrollable)
{
    // The client must be a direct child of the viewport, and the viewport a child of the area; a
    // client nested deeper is left alone.
    QWidget *viewport = client ? client->parentWidget() : nullptr;
    auto *area = viewport ? qobject_cast<QAbstractScrollArea *>(viewport->parentWidget()) : nullptr;
    if (!area || area->viewport() != viewport)
        return;
    const QRect visible = viewport->rect();
    area->horizontalScrollBar()->setSingleStep(
        scrollable.getScrollableUnitIncrement(visible, Qt::Horizontal, 1));
    area->verticalScrollBar()->setSingleStep(scrollable.getScrollableUnitIncrement(visible, Qt::Vertical, 1));
    // Only a QScrollArea has the resizable setting; other scroll areas just get the steps.
    auto *scrollArea = qobject_cast<QScrollArea *>(area);
    if (scrollArea && !scrollable.getScrollableTracksViewportWidth()
        && !scrollable.getScrollableTracksViewportHeight())
        scrollArea->setWidgetResizable(false);
}

} // namespace orvella
