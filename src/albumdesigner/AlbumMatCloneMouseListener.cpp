/*
 * Routes the mouse events of a page clone's view to the pop-up menu, to a drag of the image or to
 * the designer's edit pane and mat browser. A plain left press is handed to m_press, which later
 * moves, the release and the hold callback consult; a press that opens the menu returns before
 * reaching it. The view makes this listener only together with a clone, so getClone() is used
 * without a null test.
 */
#include "albumdesigner/AlbumMatCloneMouseListener.h"

#include "album/AlbumMatPage.h"
#include "album/AlbumViews.h"
#include "album/FullScreenClone.h"
#include "albumdesigner/AlbumMatClonePopUp.h"
#include "albumdesigner/AlbumMatCloneView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

namespace orvella {

AlbumMatCloneMouseListener::AlbumMatCloneMouseListener(AlbumMatCloneView &view)
    : m_view(view)
    , m_press([this] { pressHeld(); })
{}

bool AlbumMatCloneMouseListener::isControlTrigger(Qt::KeyboardModifiers modifiers) const
{
    return (modifiers & Qt::ControlModifier) && !m_view.getClone()->getCloneSide().isBeingDragged();
}

void AlbumMatCloneMouseListener::mousePressed(const QMouseEvent &event)
{
    const QPoint point = event.position().toPoint();
    if (event.button() == Qt::RightButton) {
        m_view.getPopUp().showPopUpMenu(point, event.globalPosition().toPoint());
        return;
    }
    if (event.button() != Qt::LeftButton)
        return;
    if (isControlTrigger(event.modifiers())) {
        m_view.getPopUp().showPopUpMenu(point, event.globalPosition().toPoint());
        return;
    }
    m_press.start(event);
}

void AlbumMatCloneMouseListener::mouseReleased(const QMouseEvent &event)
{
    // The modifiers are those of the release, so Control pressed only after the button went down
    // still opens the menu.
    if (event.button() == Qt::LeftButton && isControlTrigger(event.modifiers()))
        m_view.getPopUp().showPopUpMenu(event.position().toPoint(), event.globalPosition().toPoint());
    m_press.end();
}

void AlbumMatCloneMouseListener::pressHeld()
{
    // The same press can have begun a drag, which marks the clone's side as being dragged, so both
    // are asked again before a menu opens.
    if (!m_press.isHeld() || m_view.getClone()->getCloneSide().isBeingDragged())
        return;
    m_view.getPopUp().showPopUpMenu(m_press.point(), m_press.globalPoint());
    m_view.update();
}

void AlbumMatCloneMouseListener::mouseMoved(const QMouseEvent &event)
{
    // The drag starts from where the button went down, not from the event's position, so the image
    // under the press is the one taken.
    if (m_press.startsDrag(event))
        m_view.dragGestureRecognized(m_press.point());
}

void AlbumMatCloneMouseListener::mouseDoubleClicked(const QMouseEvent &event)
{
    AlbumViews *views = AlbumViews::get();
    FullScreenClone &clone = *m_view.getClone();
    if (event.button() != Qt::LeftButton || !views || !views->isInFullScreenAlbumDesigner() || !clone.hasParent())
        return;
    AlbumMatPage &side = clone.getCloneSide();
    const QPointF point = event.position();
    const QString location = side.overShape(point);
    if (location.isNull()) {
        side.showSelectMat();
        return;
    }
    // An opening without an entry, or with a null image, does nothing; only a point between
    // openings leads to the mat browser.
    const auto placed = side.getImageTable().find(location);
    if (placed == side.getImageTable().end() || !placed->second)
        return;
    views->showEditImage(clone.getParentSide(), clone.getCloneCropSet(location), placed->second);
}

void AlbumMatCloneMouseListener::contextMenu(const QContextMenuEvent &event)
{
    // The right button's press has opened the menu already.
    if (event.reason() != QContextMenuEvent::Mouse)
        m_view.getPopUp().showPopUpMenu(event.pos(), event.globalPos());
}

} // namespace orvella
