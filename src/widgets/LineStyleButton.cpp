/*
 * Switches a push button between its normal look and a line preview. setLineStyle stores the style
 * and prepares the pen, and each paint asks showsLine again, so enabling or disabling the button
 * changes the look without another call.
 */
#include "widgets/LineStyleButton.h"

#include "framework/GuiThreadCheck.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace orvella {

LineStyleButton::LineStyleButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , mButtonText(text)
    , mBaseStyleForegroundColor(palette().color(QPalette::ButtonText))
    , mLineStyleForegroundColor(mBaseStyleForegroundColor)
{
    GuiThreadCheck::assertGuiThread("LineStyleButton::LineStyleButton");
}

void LineStyleButton::setLineStyle(const LineStyle &style)
{
    GuiThreadCheck::assertGuiThread("LineStyleButton::setLineStyle");
    mLineStyle = style;
    mLineStyleForegroundColor = style.getLineTint();
    // The preview line is 3 pixels thick whatever the style's line size; only the tint is taken
    // over.
    mButtonLine = QPen(mLineStyleForegroundColor, 3.0, Qt::SolidLine, Qt::SquareCap);
    update();
}

bool LineStyleButton::showsLine() const
{
    return isEnabled() && mLineStyle.isModified();
}

void LineStyleButton::setPreferredSize(const QSize &size)
{
    mPreferredSize = size;
    updateGeometry();
}

QSize LineStyleButton::sizeHint() const
{
    // A default QSize is invalid, so the button's own hint holds until a valid size is set.
    return mPreferredSize.isValid() ? mPreferredSize : QPushButton::sizeHint();
}

void LineStyleButton::paintEvent(QPaintEvent *event)
{
    if (!showsLine()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Without text and icon the style draws only the button's frame and background, leaving room
    // for the line.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(mButtonLine);
    const int middle = height() / 2;
    painter.drawLine(kExternalOffset, middle, width() - kExternalOffset, middle);
}

} // namespace orvella
