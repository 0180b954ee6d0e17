/*
 * Draws a push button as a plain coloured area with a centred icon and text. The constructors all
 * end in the one taking text, icon and parent, so the thread check runs once for each button.
 * Clicks, focus and state remain those of QPushButton; only the painting differs.
 */
#include "widgets/PaintedButton.h"

#include "framework/GuiThreadCheck.h"

#include <QPainter>
#include <QStyle>

namespace orvella {

PaintedButton::PaintedButton(const QString &text, const QIcon &icon, QWidget *parent)
    : QPushButton(icon, text, parent)
{
    GuiThreadCheck::assertGuiThread("PaintedButton");
}

PaintedButton::PaintedButton(const QString &text, QWidget *parent)
    : PaintedButton(text, QIcon(), parent)
{}

PaintedButton::PaintedButton(const QIcon &icon, QWidget *parent)
    : PaintedButton(QString(), icon, parent)
{}

PaintedButton::PaintedButton(QWidget *parent)
    : PaintedButton(QString(), QIcon(), parent)
{}

void PaintedButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // Covers what the base class has just drawn, frame and label included, as long as the colour
    // is opaque.
    painter.fillRect(rect(), palette().color(backgroundRole()));
    const bool hasText = !text().isEmpty();
    const bool hasIcon = !icon().isNull();
    if (!hasText && !hasIcon)
        return;

    // The icon left of the text, the pair centred in the button, as a label would show them.
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QPixmap pixmap = hasIcon ? icon().pixmap(iconSize(), devicePixelRatio(), mode) : QPixmap();
    // Layout counts in logical pixels: at a device pixel ratio of 2, a 32 x 32 pixmap takes up 16
    // x 16.
    const QSize pixmapSize = hasIcon ? pixmap.deviceIndependentSize().toSize() : QSize();
    // Measured with the same mnemonic flag as the drawing below, so the "&" of "&Open" adds no
    // width.
    const int textWidth = hasText ? fontMetrics().size(Qt::TextShowMnemonic, text()).width() : 0;
    const int contentWidth = pixmapSize.width() + (hasIcon && hasText ? kIconTextGap : 0) + textWidth;
    // A text 40 wide in a button 120 wide starts at 40. Content wider than the button gives a
    // negative x and is cut at both ends.
    int x = (width() - contentWidth) / 2;
    if (hasIcon) {
        painter.drawPixmap(x, (height() - pixmapSize.height()) / 2, pixmap);
        x += pixmapSize.width() + (hasText ? kIconTextGap : 0);
    }
    if (hasText) {
        painter.setFont(font());
        style()->drawItemText(&painter,
                              QRect(x, 0, width() - x, height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              palette(),
                              isEnabled(),
                              text(),
                              foregroundRole());
    }
}

} // namespace orvella
