/*
 * Shows one mat at its full size and, when that mat is a page clone, takes its mouse events, drops
 * and drags out. Mouse events pass through the listener, which comes back to
 * dragGestureRecognized() for a drag; drops go to the clone's side. A view made from a plain mat
 * has no clone, listener or pop-up, which is what the null tests in the handlers are for.
 */
#include "albumdesigner/AlbumMatCloneView.h"

#include "album/AlbumMat.h"
#include "album/AlbumMatPage.h"
#include "album/FullScreenClone.h"
#include "albumdesigner/AlbumImageTransfer.h"
#include "albumdesigner/AlbumMatCloneMouseListener.h"
#include "albumdesigner/AlbumMatClonePopUp.h"
#include "base/settings/SystemPlatform.h"
#include "image/ImageData.h"

#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace orvella {

AlbumMatCloneView::AlbumMatCloneView(std::shared_ptr<AlbumMat> mat, QWidget *parent)
    : QWidget(parent)
    , m_mat(std::move(mat))
{
    setFixedSize(m_mat->getMatDimension());
}

// The mat pointer shares ownership of the clone while pointing at its side. It is built from
// m_clone, so m_clone must stay declared before m_mat, as must m_popUp and m_mouse after both.
AlbumMatCloneView::AlbumMatCloneView(std::shared_ptr<FullScreenClone> clone,
                                     std::shared_ptr<WindowScreens> screens,
                                     QWidget *parent)
    : QWidget(parent)
    , m_clone(std::move(clone))
    , m_screens(std::move(screens))
    , m_mat(m_clone, &m_clone->getCloneSide())
    , m_popUp(std::make_unique<AlbumMatClonePopUp>(*this))
    , m_mouse(std::make_unique<AlbumMatCloneMouseListener>(*this))
{
    setFixedSize(m_mat->getMatDimension());
    new ImageDataDropTarget(this, *this, this);
    // The clone is shared and may outlive the view, so its handler holds a guarded pointer that
    // turns null with the widget.
    const QPointer<AlbumMatCloneView> self(this);
    m_clone->setRepaintHandler([self] {
        if (self)
            self->update();
    });
}

AlbumMatCloneView::~AlbumMatCloneView()
{
    // Takes the handler back from a clone that others may still hold.
    if (m_clone)
        m_clone->setRepaintHandler({});
}

void AlbumMatCloneView::dispose()
{
    // Does nothing for a cover, whose mat belongs to others as well.
    if (m_clone)
        m_clone->dispose();
}

void AlbumMatCloneView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_mat->paint(painter);
}

// ---- Mouse ---------------------------------------------------------------------------------------

void AlbumMatCloneView::mousePressEvent(QMouseEvent *event)
{
    if (m_mouse)
        m_mouse->mousePressed(*event);
}

void AlbumMatCloneView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_mouse)
        m_mouse->mouseReleased(*event);
}

void AlbumMatCloneView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_mouse)
        m_mouse->mouseMoved(*event);
}

void AlbumMatCloneView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_mouse)
        m_mouse->mouseDoubleClicked(*event);
}

void AlbumMatCloneView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_mouse)
        m_mouse->contextMenu(*event);
}

// ---- Dragging an image out ------------------------------------------------------------------------

void AlbumMatCloneView::dragGestureRecognized(const QPoint &point)
{
    if (!m_clone || !m_clone->hasParent() || !AlbumSideClone::inFullScreenDesigner())
        return;
    AlbumMatPage &side = m_clone->getCloneSide();
    // Either side may already be the source of a drag, as both show the same page; a second one is
    // refused.
    if (side.isBeingDragged() || m_clone->getParentSide().isBeingDragged())
        return;
    const QString location = side.overShape(QPointF(point));
    const auto placed = side.getImageTable().find(location);
    // The end test must come before placed->second is read; a missing opening, an empty one and a
    // null image all end here.
    if (location.isNull() || placed == side.getImageTable().end() || !placed->second)
        return;
    // Set before exec(), which runs its own event loop: meanwhile the listener reads this mark and
    // opens no menu by Control or by a held press.
    side.setBeingDragged(true);
    // On a Mac a held press can have opened the menu from the same press that now turns into a
    // drag.
    if (SystemPlatform::isMac())
        m_popUp->hide();
    // The parent is the side the image leaves: it ends the drag, whatever happens to this view.
    const std::weak_ptr<FullScreenClone> weakClone = m_clone;
    auto *drag = new QDrag(this);
    drag->setMimeData(new AlbumImageTransfer(side, *placed->second, location));
    drag->setHotSpot(QPoint(0, 0));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // The view may have been destroyed during exec(), so from here on only the local weak pointer
    // is used and no member is touched.
    if (const std::shared_ptr<FullScreenClone> clone = weakClone.lock()) {
        clone->getCloneSide().setBeingDragged(false);
        // The parent is asked for again, since it was last tested before the drag ran.
        if (clone->hasParent())
            clone->getParentSide().dragDropEnd();
    }
}

// ---- Drop target ----------------------------------------------------------------------------------

bool AlbumMatCloneView::isValidTarget() const
{
    return m_clone && m_clone->hasParent() && AlbumSideClone::inFullScreenDesigner();
}

void AlbumMatCloneView::dragOverNotify(const QPoint &point)
{
    if (m_clone)
        m_clone->getCloneSide().dragOverNotify(QPointF(point));
}

void AlbumMatCloneView::dragExitNotify()
{
    if (m_clone)
        m_clone->getCloneSide().dragExitNotify();
}

void AlbumMatCloneView::setImageList(const ImageDataDropTarget::ImageList &images, const QPoint &point)
{
    // Tested again at the drop, because the parent or the full-screen designer may have gone since
    // the drag entered.
    if (!isValidTarget())
        return;
    m_clone->getCloneSide().setImageList(AlbumPlacing::ImageList(images.begin(), images.end()), QPointF(point));
    // Qt sends a drop in place of a leave event, so the side is told here that the drag is over.
    dragExitNotify();
}

void AlbumMatCloneView::setAlbumImageDropped(const ImageDataDropTarget::ImagePtr &image, const QPoint &point,
                                             const QString &sourceMatId, const QString &sourceLocationId)
{
    if (!isValidTarget())
        return;
    m_clone->getCloneSide().setAlbumImageDropped(image, QPointF(point), sourceMatId, sourceLocationId);
    dragExitNotify();
}

} // namespace orvella
