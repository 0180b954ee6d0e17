/*
 * Applies the tool bar's scroll settings each time it gets a new parent, since at construction it
 * usually isn't in a scroll area's viewport yet.
 */
#include "widgets/ScrollableToolBar.h"

#include "framework/GuiThreadCheck.h"

#include <QEvent>

namespace orvella {

ScrollableToolBar::ScrollableToolBar(int increment, QWidget *parent)
    : QToolBar(parent)
    , mScrollIncrement(increment)
{
    GuiThreadCheck::assertGuiThread("ScrollableToolBar");
}

bool ScrollableToolBar::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        attach(this, *this);
    return QToolBar::event(event);
}

} // namespace orvella
