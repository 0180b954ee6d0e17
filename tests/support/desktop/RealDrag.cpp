/*
 * Runs one drag and drop as a state machine fed from two sides. An application-wide event filter
 * notes what the program's widgets have been given, and a 10 ms timer calls advance(), which sends
 * the next input once the step before has been noted. The two meet in m_step and the seen flags:
 * advance() moves the step up to Releasing, and the filter sets Done. run() waits for Done, and
 * failure() words the step at which the run stopped.
 */
#include "support/desktop/RealDrag.h"

#include "support/EventWait.h"
#include "support/desktop/RealInput.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace orvella::test {

RealDrag::RealDrag(RealInput &input, const QPoint &from, QWidget *target, const QPoint &onto)
    : m_input(input)
    , m_from(from)
    , m_target(target)
    , m_onto(onto)
{}

RealDrag::~RealDrag()
{
    qApp->removeEventFilter(this);
}

bool RealDrag::run(int deadlineMs)
{
    if (!m_target || !m_input.isAvailable())
        return false;
    // Installed before the press is sent, so that the filter cannot miss it.
    qApp->installEventFilter(this);
    m_input.moveTo(m_from);
    m_input.press();
    // Each step is taken from a timer, which runs inside the drag's own event loop as well.
    QTimer steps;
    connect(&steps, &QTimer::timeout, this, [this] { advance(); });
    steps.start(10);
    const bool dropped = waitUntil([this] { return m_step == Step::Done; }, deadlineMs);
    steps.stop();
    qApp->removeEventFilter(this);
    // Without a drop the button may still be held, and the server would keep it down for whatever
    // input follows.
    if (!dropped)
        m_input.release();
    // Done alone says that some widget got the drop; m_dropSeen says whether it was the target.
    return dropped && m_dropSeen;
}

QString RealDrag::failure() const
{
    switch (m_step) {
    case Step::Pressing:
        return QStringLiteral("the program saw no press");
    case Step::Starting:
        return QStringLiteral("no drag started from the press");
    case Step::Moving:
        return QStringLiteral("the drag did not reach the target (%1 moves over it)").arg(m_movesOverTarget);
    case Step::Releasing:
        return QStringLiteral("the release brought no drop");
    case Step::Done:
        return m_dropSeen ? QString() : QStringLiteral("the drop landed on another widget");
    }
    return QString();
}

void RealDrag::advance()
{
    switch (m_step) {
    case Step::Pressing:
        if (!m_pressSeen)
            return;
        // With a drag distance of 10 the pointer goes 18 pixels to the right, clearly past the
        // threshold.
        m_input.moveTo(m_from + QPoint(QApplication::startDragDistance() + 8, 0));
        m_step = Step::Starting;
        return;
    case Step::Starting:
        if (!m_dragSeen) {
            nudgeAbout(m_from + QPoint(QApplication::startDragDistance() + 8, 0));
            return;
        }
        m_input.moveTo(m_target->mapToGlobal(m_onto));
        m_step = Step::Moving;
        return;
    case Step::Moving:
        // The second move over the target is seen once the first has been answered.
        if (m_movesOverTarget < 2) {
            nudgeAbout(m_target->mapToGlobal(m_onto));
            return;
        }
        if (m_whileOverTarget)
            m_whileOverTarget();
        // The last nudge may have left the pointer one pixel below the point.
        m_input.moveTo(m_target->mapToGlobal(m_onto));
        m_input.release();
        // The program sees the release only when its event loop runs again, so the step is already
        // Releasing when the filter meets the drop.
        m_step = Step::Releasing;
        return;
    case Step::Releasing:
    case Step::Done:
        return;
    }
}

void RealDrag::nudgeAbout(const QPoint &point)
{
    // The first nudge goes one pixel down, since the pointer already stands on the point and a
    // move to the same place is no motion: from y = 200 it goes to 201, 200, 201.
    m_input.moveTo(point + QPoint(0, (m_nudge++ % 2 == 0) ? 1 : 0));
}

bool RealDrag::isOnTarget(QObject *watched) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && m_target && (widget == m_target || m_target->isAncestorOf(widget));
}

bool RealDrag::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Qt hands the event to the window object before the widget; counting widgets alone keeps
        // one event from being noted twice.
        if (watched->isWidgetType())
            m_pressSeen = true;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (!watched->isWidgetType())
            break;
        m_dragSeen = true;
        if (m_step == Step::Moving && isOnTarget(watched))
            ++m_movesOverTarget;
        break;
    case QEvent::Drop:
        // A drop elsewhere ends the drag as well: the window manager put another window there.
        if (watched->isWidgetType() && m_step == Step::Releasing) {
            m_dropSeen = isOnTarget(watched);
            m_step = Step::Done;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvella::test
