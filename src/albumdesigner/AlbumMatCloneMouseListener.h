#pragma once

#include "albumdesigner/AlbumPressHold.h"

#include <QPoint>

class QContextMenuEvent;
class QMouseEvent;

namespace orvella {

class AlbumMatCloneView;

// What the mouse does on a page clone, in the full-screen album designer only. A double click on
// a filled opening opens its image in the designer's edit pane; between openings it opens the
// parent side's mat browser. The pop-up menu opens on a press of the right button, on the
// keyboard's menu key, on a press or release with Control held (unless the clone's image is
// being dragged) and, on a Mac, when the button is held 400 ms without dragging. A press on a
// filled opening that moves the start distance drags the image out.
//
// Owned by the clone's view, which hands it its mouse events. GUI thread.
class AlbumMatCloneMouseListener
{
public:
    explicit AlbumMatCloneMouseListener(AlbumMatCloneView &view);

    void mousePressed(const QMouseEvent &event);
    void mouseReleased(const QMouseEvent &event);
    void mouseMoved(const QMouseEvent &event);
    void mouseDoubleClicked(const QMouseEvent &event);
    void contextMenu(const QContextMenuEvent &event);

    bool isMousePressed() const { return m_press.isPressed(); }

private:
    bool isControlTrigger(Qt::KeyboardModifiers modifiers) const;
    void pressHeld();

    AlbumMatCloneView &m_view;
    AlbumPressHold m_press;
};

} // namespace orvella
