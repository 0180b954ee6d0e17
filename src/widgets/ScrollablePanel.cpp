/*
 * Applies the panel's scroll settings to its scroll area whenever the parent or the increment
 * changes.
 */
#include "widgets/ScrollablePanel.h"

#include "framework/GuiThreadCheck.h"

#include <QEvent>
#include <QLayout>

namespace orvella {

ScrollablePanel::ScrollablePanel(QLayout *layout, QWidget *parent)
    : QWidget(parent)
{
    GuiThreadCheck::assertGuiThread("ScrollablePanel");
    if (layout)
        setLayout(layout);
}

ScrollablePanel::ScrollablePanel(QWidget *parent)
    : ScrollablePanel(nullptr, parent)
{}

void ScrollablePanel::setScrollIncrement(int increment)
{
    GuiThreadCheck::assertGuiThread("ScrollablePanel::setScrollIncrement");
    mScrollIncrement = increment;
    attach(this, *this);
}

bool ScrollablePanel::event(QEvent *event)
{
    // ParentChange is sent after the move, so parentWidget() already names the new viewport.
    // Without this, a panel put into an area later would keep the area's default steps.
    if (event->type() == QEvent::ParentChange)
        attach(this, *this);
    return QWidget::event(event);
}

} // namespace orvella
