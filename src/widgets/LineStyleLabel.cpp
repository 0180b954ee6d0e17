/*
 * Turns a line style into a pen once, when the style is set, and draws background and line from it
 * at each paint.
 */
#include "widgets/LineStyleLabel.h"

#include "framework/GuiThreadCheck.h"

#include <QPainter>

namespace orvella {

LineStyleLabel::LineStyleLabel(QWidget *parent)
    : QLabel(parent)
{
    GuiThreadCheck::assertGuiThread("LineStyleLabel::LineStyleLabel");
    // A default style gives the label a pen and tint before the first real style arrives.
    updateLineStyle(LineStyle());
}

void LineStyleLabel::updateLineStyle(const LineStyle &style)
{
    GuiThreadCheck::assertGuiThread("LineStyleLabel::updateLineStyle");
    mLineStyle = style;
    mLineStroke = QPen(style.getLineTint(), style.getLineSize(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    mLineStroke.setMiterLimit(10.0);
    update();
}

void LineStyleLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The base class's painting is not called, so any label text stays hidden.
    painter.fillRect(rect(), mLineStyle.getViewTint());
    painter.setPen(mLineStroke);
    const int middle = height() / 2;
    painter.drawLine(Offset, middle, width() - Offset, middle);
}

} // namespace orvella
