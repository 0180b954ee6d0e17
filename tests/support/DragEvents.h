#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPoint>
#include <QWidget>

namespace orvella::test {

// Drag and drop as Qt delivers it to a drop target (a view's viewport), made by hand: the events
// a drag of this process would bring, sent straight to the widget. QDrag::exec would need a real
// pointer and a window system. The data is not owned; points are in the widget's coordinates.
// GUI thread.

// A drag enters the widget at the point and moves there; whether the target accepted the move.
inline bool dragMoveTo(QWidget *target, const QPoint &point, const QMimeData *data,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point, actions, data, Qt::LeftButton, modifiers);
    enter.ignore();
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(point, actions, data, Qt::LeftButton, modifiers);
    move.ignore();
    QApplication::sendEvent(target, &move);
    return move.isAccepted();
}

// The drag leaves the widget.
inline void dragLeave(QWidget *target)
{
    QDragLeaveEvent leave;
    QApplication::sendEvent(target, &leave);
}

// The data is dropped at the point; whether the target reported the drop done.
inline bool dropAt(QWidget *target, const QPoint &point, const QMimeData *data,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
    drop.ignore();
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace orvella::test
