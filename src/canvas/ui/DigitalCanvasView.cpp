/*
 * Relays Qt's mouse, paint, tool-tip and drop events to a borrowed canvas and shows the outcome
 * through follow(). A left press opens a gesture marked by m_leftDown; moves and the release count
 * only while it is set, and a release without movement is also a click. While the designer's
 * layers are locked, a long enough move turns the gesture into an image drag, which then ends the
 * press itself. The view can stand without a canvas, so the event handlers test for one first.
 */
#include "canvas/ui/DigitalCanvasView.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/CanvasPopupMenu.h"
#include "lighttable/ImageArrayTransfer.h"
#include "templates/ui/TemplateDropTarget.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace orvella {

DigitalCanvasView::DigitalCanvasView(QWidget *parent)
    : QWidget(parent)
{
    new TemplateDropTarget(this, *this);
}

DigitalCanvasView::~DigitalCanvasView() = default;

void DigitalCanvasView::setCanvas(DigitalCanvas *canvas)
{
    m_canvas = canvas;
    // With null the earlier fixed size stays; the view then paints itself white.
    if (m_canvas)
        setFixedSize(m_canvas->getSize());
    update();
}

QSize DigitalCanvasView::sizeHint() const
{
    return m_canvas ? m_canvas->getSize() : QSize(0, 0);
}

void DigitalCanvasView::follow()
{
    // The pop-up menu's command handler calls this even when the canvas has been taken away.
    if (!m_canvas)
        return;
    setCursor(m_canvas->getCursor());
    update();
}

// ---- Painting and tool tips -----------------------------------------------------------------------

void DigitalCanvasView::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    if (m_canvas)
        m_canvas->paint(g);
    else
        g.fillRect(rect(), Qt::white);
}

bool DigitalCanvasView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = m_canvas ? m_canvas->getToolTipText(help->pos()) : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        // Handled either way, so QWidget's own tool-tip handling does not run.
        return true;
    }
    return QWidget::event(event);
}

// ---- Mouse ----------------------------------------------------------------------------------------

void DigitalCanvasView::press(QMouseEvent *event, int clickCount)
{
    if (!m_canvas)
        return;
    // The view has the canvas's pixel size, so its positions serve as canvas points without
    // conversion.
    const QPoint point = event->position().toPoint();
    // The platform's pop-up trigger here is the press of the right button.
    if (event->button() == Qt::RightButton) {
        // The canvas's answer decides whether a menu appears. A right press leaves m_leftDown and
        // the click count alone, so a left gesture under way goes on.
        if (m_canvas->mousePressed(point, event->modifiers(), true))
            showPopUp(event->globalPosition().toPoint());
        follow();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    track(point);
    m_leftDown = true;
    m_moved = false;
    m_pressPoint = point;
    m_clickCount = clickCount;
    m_canvas->mousePressed(point, event->modifiers());
    follow();
}

// Needs a canvas; the callers check. Comparing with the canvas's own record means that enter or
// exit is sent only on a change.
void DigitalCanvasView::track(const QPoint &point)
{
    // While a button is down the view holds the mouse and hears of no leaving or entering: the
    // mouse's own place tells.
    const bool inside = rect().contains(point);
    if (inside && !m_canvas->isMouseInCanvas())
        m_canvas->mouseEntered();
    else if (!inside && m_canvas->isMouseInCanvas())
        m_canvas->mouseExited();
}

void DigitalCanvasView::mousePressEvent(QMouseEvent *event)
{
    press(event, 1);
}

void DigitalCanvasView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers a double click as press, release, double click, release. The canvas therefore
    // gets two full presses, with click counts 1 and 2.
    press(event, 2);
}

void DigitalCanvasView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_canvas || !m_leftDown)
        return;
    const QPoint point = event->position().toPoint();
    track(point);
    // Stays set until the next press: coming back to the press point does not make the gesture a
    // click again.
    if (point != m_pressPoint)
        m_moved = true;
    // Locked layers stay put: a drag far enough carries the image under the press instead.
    const TemplateDesigner *designer = m_canvas->getTemplateDesigner();
    // With Qt's default distance of 10, a move of 6 right and 4 down is enough; shorter moves
    // still reach mouseDragged().
    if (designer && designer->isLayersLocked()
        && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        startImageDrag(m_pressPoint);
        return;
    }
    m_canvas->mouseDragged(point, event->modifiers());
    follow();
}

void DigitalCanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    // An image drag has already cleared m_leftDown and ended the press, so a release arriving
    // after it is dropped here.
    if (!m_canvas || event->button() != Qt::LeftButton || !m_leftDown)
        return;
    m_leftDown = false;
    const QPoint point = event->position().toPoint();
    track(point);
    m_canvas->mouseReleased(point);
    if (!m_moved)
        m_canvas->mouseClicked(point, m_clickCount);
    follow();
}

void DigitalCanvasView::enterEvent(QEnterEvent *event)
{
    if (m_canvas)
        m_canvas->mouseEntered();
    QWidget::enterEvent(event);
}

void DigitalCanvasView::leaveEvent(QEvent *event)
{
    if (m_canvas)
        m_canvas->mouseExited();
    QWidget::leaveEvent(event);
}

// ---- Pop-up menu ----------------------------------------------------------------------------------

void DigitalCanvasView::showPopUp(const QPoint &globalPoint)
{
    // Deleted later, not at once, as the old menu may still be handling an event of its own.
    if (m_popUp)
        m_popUp->deleteLater();
    auto *menu = new CanvasPopupMenu(
        m_canvas->getPopupMenu(m_canvas->getPopUpLayer(), m_canvas->getPopUpArea()), this);
    connect(menu, &CanvasPopupMenu::commandChosen, this, [this](const QString &command, bool checked) {
        if (m_canvas)
            m_canvas->actionPerformed(command, checked);
        follow();
    });
    m_popUp = menu;
    // popup() returns at once; the choice arrives later through commandChosen, by which time
    // another canvas, or none, may be set.
    m_popUp->popup(globalPoint);
}

// ---- Image drags ----------------------------------------------------------------------------------

std::unique_ptr<ImageArrayTransfer> DigitalCanvasView::handleDragRecgonized(const QPoint &origin)
{
    if (!m_canvas)
        return nullptr;
    const std::vector<std::shared_ptr<ImageData>> images = m_canvas->handleDragRecgonized(origin);
    if (images.empty())
        return nullptr;
    return std::make_unique<ImageArrayTransfer>(images);
}

void DigitalCanvasView::startImageDrag(const QPoint &origin)
{
    std::unique_ptr<ImageArrayTransfer> transfer = handleDragRecgonized(origin);
    if (!transfer)
        return;
    // Cleared before exec(), which runs its own event loop: mouse events delivered meanwhile must
    // not continue this gesture.
    m_leftDown = false;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the transfer, hence release().
    drag->setMimeData(transfer.release());
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // Code run by the drag's event loop may have taken the canvas away, so it is tested again.
    if (!m_canvas)
        return;
    m_canvas->dragDropEnd();
    // The drag took the release: the canvas still ends its press.
    m_canvas->mouseReleased(mapFromGlobal(QCursor::pos()));
    follow();
}

// ---- Drops ----------------------------------------------------------------------------------------

void DigitalCanvasView::dragOverNotify(const QPoint &point)
{
    if (m_canvas)
        m_canvas->dragOverNotify(point);
    update();
}

void DigitalCanvasView::dragExitNotify()
{
    if (m_canvas)
        m_canvas->dragExitNotify();
    update();
}

void DigitalCanvasView::setImageList(const ImageDataDropTarget::ImageList &images, const QPoint &point)
{
    if (!m_canvas)
        return;
    m_canvas->setImageList(images, point);
    follow();
}

} // namespace orvella
