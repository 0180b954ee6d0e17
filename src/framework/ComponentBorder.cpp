/*
 * Draws a frame around a widget as a mouse-transparent child laid over it. Each apply method
 * replaces the earlier border, gives the widget content margins that keep its layout off the
 * lines, and fits the border to the widget; the event filter then keeps it fitted.
 */
#include "framework/ComponentBorder.h"

#include "base/PlainText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace orvella {

ComponentBorder::ComponentBorder(QWidget *widget, Kind kind)
    : QWidget(widget)
    , m_kind(kind)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    widget->installEventFilter(this);
}

ComponentBorder *ComponentBorder::borderOf(const QWidget *widget)
{
    return widget ? widget->findChild<ComponentBorder *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

ComponentBorder *ComponentBorder::replace(QWidget *widget, Kind kind)
{
    // The old border goes first, or both would be painted and borderOf could return the wrong one.
    delete borderOf(widget);
    auto *border = new ComponentBorder(widget, kind);
    return border;
}

ComponentBorder *ComponentBorder::applyLine(QWidget *widget, const QColor &color)
{
    ComponentBorder *border = replace(widget, Kind::Line);
    border->m_color = color;
    widget->setContentsMargins(1, 1, 1, 1);
    border->fitToWidget();
    return border;
}

ComponentBorder *ComponentBorder::applyTitled(QWidget *widget, const QString &title, const QFont &font)
{
    ComponentBorder *border = replace(widget, Kind::Titled);
    border->m_title = orEmpty(title);
    border->m_titleFont = font;
    // With a title font 16 high the top margin is 17: paintEvent draws the upper line at y 16,
    // just below the title.
    const int titleHeight = QFontMetrics(font).height();
    widget->setContentsMargins(1, titleHeight + 1, 1, 1);
    border->fitToWidget();
    return border;
}

ComponentBorder *ComponentBorder::applyEtched(QWidget *widget)
{
    ComponentBorder *border = replace(widget, Kind::Etched);
    widget->setContentsMargins(2, 2, 2, 2);
    border->fitToWidget();
    return border;
}

void ComponentBorder::fitToWidget()
{
    setGeometry(parentWidget()->rect());
    raise();
    show();
}

bool ComponentBorder::eventFilter(QObject *watched, QEvent *event)
{
    // A new child is stacked above its siblings, so the border is raised again to stay on top.
    if (watched == parentWidget()
        && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        fitToWidget();
    return QWidget::eventFilter(watched, event);
}

void ComponentBorder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // drawRect with a one-pixel pen reaches one pixel past the width and height: for a widget of
    // 100 by 40 the frame is 99 by 39 and ends on pixels 99 and 39.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    switch (m_kind) {
    case Kind::Line:
        painter.setPen(m_color);
        painter.drawRect(frame);
        break;
    case Kind::Etched:
        // The groove is two frames one pixel apart, the light one drawn over the dark one, which
        // is why applyEtched sets margins of 2.
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.adjusted(1, 1, 0, 0));
        break;
    case Kind::Titled: {
        const QFontMetrics metrics(m_titleFont);
        const int lineY = metrics.height();
        painter.setPen(m_color);
        painter.drawRect(frame.adjusted(0, lineY, 0, 0));
        painter.setFont(m_titleFont);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QPoint(2, metrics.ascent()), m_title);
        break;
    }
    }
}

} // namespace orvella
