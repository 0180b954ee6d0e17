#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QTimer>

#include <functional>

class QMouseEvent;

namespace orvella {

// A left press on an album view followed until its release or the start of a drag: on a Mac,
// the button held 400 ms without dragging calls the hold action, which opens the view's pop-up
// menu. The strip's and the clones' mouse listeners each own one. GUI thread.
class AlbumPressHold
{
public:
    static constexpr int PRESS_AND_HOLD_MS = 400;

    explicit AlbumPressHold(std::function<void()> held);

    // The press begins at the event's point.
    void start(const QMouseEvent &event);
    // The press is over: released, or its pop-up menu opened.
    void end();
    // True, and the press ended, when the move carries the held button the start distance from
    // the press point: the listener starts its drag there.
    bool startsDrag(const QMouseEvent &event);
    // True when the press has been held the whole time, so the hold action may open the menu.
    bool isHeld() const;

    // From a left press until its release or the start of a drag.
    bool isPressed() const { return m_pressed; }
    QPoint point() const { return m_point; }
    QPoint globalPoint() const { return m_globalPoint; }

private:
    bool m_pressed = false;
    QPoint m_point;
    QPoint m_globalPoint;
    QElapsedTimer m_time;
    QTimer m_timer;
};

} // namespace orvella
