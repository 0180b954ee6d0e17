/*
 * Paints a stored colour over a normal push button and passes it to a colour editor as the
 * starting value. updateTintStyle stores the colour and schedules a repaint; paintEvent reads it
 * when that repaint comes.
 */
#include "widgets/TintFacetButton.h"

#include "framework/GuiThreadCheck.h"
#include "widgets/OvColorChooser.h"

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
    // Painted after the base class, so the swatch covers the button's face: a 40 by 20 button gets
    // a 36 by 16 swatch at (2, 2).
    painter.fillRect(rect().adjusted(2, 2, -2, -2), mTintStyle);
}

OvColorChooser *TintFacetButton::openTintEditor(const QString &title,
                                                bool modal,
                                                WindowViewListener *listener,
                                                QWidget *owner)
{
    return new OvColorChooser(this, title, modal, listener, listener, mTintStyle, owner, true, false, true);
}

} // namespace orvella
