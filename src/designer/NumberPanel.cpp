/*
 * Paints a numbered disc for each of the canvas's layers over the window, which is the panel's
 * parent. The highlight methods only edit a list of layer pointers and ask for a repaint. The next
 * paint walks the canvas's current layers, places each disc through markerOrigin and looks the
 * layer up in that list to choose its ring. An event filter on the window keeps both the same
 * size.
 */
#include "designer/NumberPanel.h"

#include "base/settings/SystemPlatform.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace orvella {

namespace {

const QColor numberRing(0x20, 0x20, 0x20);
const QColor numberHighlight(0xff, 0x8c, 0x00);
const QColor numberFill(0xff, 0xff, 0xff, 0xd0);

} // namespace

NumberPanel::NumberPanel(QWidget *window, QWidget *canvasView, const DigitalCanvas &canvas)
    : QWidget(window)
    , m_canvasView(canvasView)
    , m_canvas(canvas)
{
    m_highlighted.reserve(10);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    // The panel follows the window's size as a glass pane does.
    window->installEventFilter(this);
}

bool NumberPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only the window's resize is acted on; the event still goes on to the window, which needs it
    // for its own layout.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void NumberPanel::addHighlighted(Layer *layer)
{
    // Entered twice without leaving, a layer is still lit once.
    if (std::find(m_highlighted.begin(), m_highlighted.end(), layer) == m_highlighted.end())
        m_highlighted.push_back(layer);
    update();
}

void NumberPanel::removeHighlighted(Layer *layer)
{
    // Pointers are compared here and not followed; a layer that was not lit leaves the list as it
    // is.
    const auto found = std::find(m_highlighted.begin(), m_highlighted.end(), layer);
    if (found != m_highlighted.end())
        m_highlighted.erase(found);
    update();
}

QPoint NumberPanel::markerOrigin(const Layer &layer) const
{
    const QRectF bounds = layer.getBounds();
    // mapTo needs the canvas view to lie somewhere inside the window. With the view at (100, 50),
    // a layer at (12.7, 30.2) gets its disc at (112, 80), or at (114, 62) on a Mac.
    const QPoint canvasAt = m_canvasView ? m_canvasView->mapTo(parentWidget(), QPoint(0, 0)) : QPoint(0, 0);
    QPoint at(static_cast<int>(bounds.x()) + canvasAt.x(), static_cast<int>(bounds.y()) + canvasAt.y());
    if (SystemPlatform::isMac())
        at += QPoint(2, -18);
    return at;
}

void NumberPanel::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.setRenderHint(QPainter::LosslessImageRendering);
    QFont font(QStringLiteral("paint"));
    font.setPointSize(20);
    font.setBold(true);
    g.setFont(font);
    g.setPen(Qt::NoPen);
    const auto &layers = m_canvas.getLayers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Layer &layer = *layers[i];
        const QPoint at = markerOrigin(layer);
        const bool lit = std::find(m_highlighted.begin(), m_highlighted.end(), &layer) != m_highlighted.end();
        if (lit) {
            g.setBrush(numberHighlight);
            // The ring is a larger disc beneath the 40-pixel one: 44 pixels leave an edge of 2,
            // the unlit 42 an edge of 1.
            g.drawEllipse(QRect(at.x() - 2, at.y() - 2, 44, 44));
        } else {
            g.setBrush(numberRing);
            g.drawEllipse(QRect(at.x() - 1, at.y() - 1, 42, 42));
        }
        g.setBrush(numberFill);
        g.drawEllipse(QRect(at.x(), at.y(), 40, 40));
        g.setPen(numberRing);
        g.drawText(QPoint(at.x() + 15, at.y() + 28), QString::number(i));
        g.setPen(Qt::NoPen);
    }
}

} // namespace orvella
