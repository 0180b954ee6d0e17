#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace orvella::test {

class RealInput;

// A drag and drop as the person makes it, by real input: the left button pressed at a point,
// the pointer moved past the drag distance and onto the target, and released there. Each step
// waits until the program has seen the one before, so the program's own QDrag::exec loop carries
// the drag, and the window manager decides which window lies under the pointer.
class RealDrag : public QObject
{
public:
    // from: screen coordinates; onto: coordinates in the target widget.
    RealDrag(RealInput &input, const QPoint &from, QWidget *target, const QPoint &onto);
    ~RealDrag() override;

    // Runs while the dragged pointer moves over the target, before the release.
    void setWhileOverTarget(std::function<void()> look) { m_whileOverTarget = std::move(look); }

    // True once the target has been given the drop, within the deadline.
    bool run(int deadlineMs);
    // After a failed run, how far the drag came.
    QString failure() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Step { Pressing, Starting, Moving, Releasing, Done };

    void advance();
    bool isOnTarget(QObject *watched) const;
    // One pixel to and fro about the point: the program sees motion without the pointer leaving.
    void nudgeAbout(const QPoint &point);

    RealInput &m_input;
    QPoint m_from;
    QPointer<QWidget> m_target;
    QPoint m_onto;
    std::function<void()> m_whileOverTarget;
    Step m_step = Step::Pressing;
    bool m_pressSeen = false;
    bool m_dragSeen = false;
    int m_movesOverTarget = 0;
    bool m_dropSeen = false;
    int m_nudge = 0;
};

} // namespace orvella::test
