/*
 * Paints a push button and then a colour over its middle; setting a colour schedules the repaint.
 */
#include "core/ui/common/TintFacetButton.h"

#include "core/ui/GuiThreadCheck.h"

#include <QPainter>

namespace orvella {

TintFacetButton::TintFacetButton(QWidget *parent)
    : QPushButton(parent)
{
    GuiThreadCheck::assertGuiThread("TintFacetButton::TintFacetButton");
}

void TintFacetButton::updateTintStyle(const QColor &tint)
{
    GuiThreadCheck::assertGuiThread("TintFacetButton::updateTintStyle");
    mTintStyle = tint;
    update();
}

void TintFacetButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // Painted last, over the button's own face: a 40 by 20 button gets a 36 by 16 swatch.
    painter.fillRect(rect().adjusted(2, 2, -2, -2), mTintStyle);
}

} // namespace orvella
