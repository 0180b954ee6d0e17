/*
 * Routes the mouse events of the album strip to the side under the pointer. Most handlers ask the
 * view's sideAt() for that side and do nothing where there is none. A plain left press goes to
 * m_press, from which a drag, a held press or a Shift click follows. A double click depends on the
 * window: in the full-screen designer it shows the spread, elsewhere it opens the image in the
 * editor or the mat browser.
 */
#include "albumdesigner/AlbumMatPageMouseListener.h"

#include "album/AlbumMatPage.h"
#include "album/AlbumViews.h"
#include "albumdesigner/AlbumMatPagePopUp.h"
#include "albumdesigner/AlbumStripView.h"
#include "editor/ImageEditor.h"
#include "framework/EditorOrdering.h"
#include "framework/ImageOpening.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

namespace orvella {

AlbumMatPageMouseListener::AlbumMatPageMouseListener(AlbumStripView &view)
    : m_view(view)
    , m_press([this] { pressHeld(); })
{}

bool AlbumMatPageMouseListener::isControlTrigger(const QPoint &point, Qt::KeyboardModifiers modifiers) const
{
    if (!(modifiers & Qt::ControlModifier))
        return false;
    const AlbumStripView::SideHit hit = m_view.sideAt(point);
    // Control over a part of the strip without a side is no trigger, so such a press carries on as
    // a plain one.
    return hit && !hit.side->isBeingDragged();
}

void AlbumMatPageMouseListener::showPopUp(const QPoint &point, const QPoint &globalPos)
{
    // The hit carries the side together with the point to use on it; the strip's own point goes no
    // further than this lookup.
    if (const AlbumStripView::SideHit hit = m_view.sideAt(point))
        m_view.getPopUp().showPopUpMenu(hit.side, hit.point, globalPos);
}

void AlbumMatPageMouseListener::mousePressed(const QMouseEvent &event)
{
    const QPoint point = event.position().toPoint();
    if (event.button() == Qt::RightButton) {
        showPopUp(point, event.globalPosition().toPoint());
        return;
    }
    if (event.button() != Qt::LeftButton)
        return;
    if (isControlTrigger(point, event.modifiers())) {
        showPopUp(point, event.globalPosition().toPoint());
        return;
    }
    m_press.start(event);
}

void AlbumMatPageMouseListener::mouseReleased(const QMouseEvent &event)
{
    const QPoint point = event.position().toPoint();
    if (event.button() == Qt::LeftButton && isControlTrigger(point, event.modifiers())) {
        showPopUp(point, event.globalPosition().toPoint());
        return;
    }
    // Read before end() finishes the press. A release whose press never reached m_press, such as
    // one after a right press, is therefore no click.
    const bool clicked = m_press.isPressed() && event.button() == Qt::LeftButton;
    m_press.end();
    if (clicked && (event.modifiers() & Qt::ShiftModifier))
        showSpreadFullScreen(point);
}

void AlbumMatPageMouseListener::showSpreadFullScreen(const QPoint &point)
{
    // The side is looked up at the point of the release, so a Shift click that ends off the sides
    // shows nothing.
    const AlbumStripView::SideHit hit = m_view.sideAt(point);
    AlbumViews *views = AlbumViews::get();
    if (!hit || !views)
        return;
    BuildAlbum &album = m_view.getBuildAlbum();
    // Set only after the early return, so each path that shows the wait cursor also reaches the
    // line that puts the arrow back.
    album.changeCursor(Qt::WaitCursor);
    if (views->isInFullScreenAlbumDesigner()) {
        hit.side->showMatFullScreen(2);
        views->repaintFullScreenAlbumDesigner();
    } else {
        views->showMatFullScreenNonDesigner(*hit.side, true);
    }
    album.changeCursor(Qt::ArrowCursor);
}

void AlbumMatPageMouseListener::pressHeld()
{
    if (!m_press.isHeld())
        return;
    // Uses the stored points of the press, as the callback brings no mouse event of its own.
    showPopUp(m_press.point(), m_press.globalPoint());
    m_view.update();
}

void AlbumMatPageMouseListener::mouseMoved(const QMouseEvent &event)
{
    // The view gets the point of the press, so the image first pressed on is dragged even though
    // the pointer has moved on.
    if (m_press.startsDrag(event))
        m_view.dragGestureRecognized(m_press.point());
}

void AlbumMatPageMouseListener::mouseDoubleClicked(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return;
    const AlbumStripView::SideHit hit = m_view.sideAt(event.position().toPoint());
    // The designer case is settled first and needs no main window roles; the editor path below
    // does.
    if (AlbumViews *views = AlbumViews::get(); hit && views && views->isInFullScreenAlbumDesigner()) {
        showSpreadFullScreen(event.position().toPoint());
        return;
    }
    const AlbumStripView::Roles &mainWindow = m_view.mainWindowRoles();
    // Without the main window's images role there is no editor to open into, and the mat browser
    // is not offered either.
    if (!hit || !mainWindow.images)
        return;
    const QString location = hit.side->overShape(hit.point);
    BuildAlbum &album = m_view.getBuildAlbum();
    // A null location means the point is on the side but between its openings, so the mat browser
    // opens instead of an image.
    if (location.isNull()) {
        album.changeCursor(Qt::WaitCursor);
        hit.side->showSelectMat();
        album.changeCursor(Qt::ArrowCursor);
        return;
    }
    const auto placed = hit.side->getImageTable().find(location);
    // An opening that holds no image is left alone, before the cursor is changed.
    if (placed == hit.side->getImageTable().end() || !placed->second)
        return;
    album.changeCursor(Qt::WaitCursor);
    mainWindow.images->openInEditor(placed->second);
    // The crop set is looked up by opening rather than by image, and selected after the image has
    // been opened.
    mainWindow.ordering->selectEditorCropSet(hit.side->getCropSet(location));
    album.changeCursor(Qt::ArrowCursor);
}

void AlbumMatPageMouseListener::contextMenu(const QContextMenuEvent &event)
{
    // The right button's press has opened the menu already.
    if (event.reason() != QContextMenuEvent::Mouse)
        showPopUp(event.pos(), event.globalPos());
}

} // namespace orvella
