#pragma once

#include "albumdesigner/AlbumPressHold.h"

#include <QPoint>

class QContextMenuEvent;
class QMouseEvent;

namespace orvella {

class AlbumStripView;

// What the mouse does on the page sides of a strip. A double click on a filled opening opens its
// image in the image editor with the opening's crop mask current. The pop-up menu opens on a
// press of the right button, on the keyboard's menu key, on a press or release with Control held
// (unless an image of that side is being dragged) and, on a Mac, when the button is held 400 ms
// without dragging. A press on a filled opening that moves the start distance drags the image out.
//
// Owned by the strip view, which hands it its mouse events. GUI thread.
class AlbumMatPageMouseListener
{
public:
    explicit AlbumMatPageMouseListener(AlbumStripView &view);

    void mousePressed(const QMouseEvent &event);
    void mouseReleased(const QMouseEvent &event);
    void mouseMoved(const QMouseEvent &event);
    void mouseDoubleClicked(const QMouseEvent &event);
    void contextMenu(const QContextMenuEvent &event);

    // From a left press until its release or the start of a drag.
    bool isMousePressed() const { return m_press.isPressed(); }

private:
    // True when a press or release at the point with these modifiers asks for the pop-up menu.
    bool isControlTrigger(const QPoint &point, Qt::KeyboardModifiers modifiers) const;
    // The side's pop-up menu for the point of the strip, shown at the global position.
    void showPopUp(const QPoint &point, const QPoint &globalPos);
    void pressHeld();
    // The side under the point with its spread partner, large: in the designer while it is open,
    // else in the plain full-screen window.
    void showSpreadFullScreen(const QPoint &point);

    AlbumStripView &m_view;
    AlbumPressHold m_press;
};

} // namespace orvella
