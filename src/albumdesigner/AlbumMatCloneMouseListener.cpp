#include "albumdesigner/AlbumMatCloneMouseListener.h"

#include "album/AlbumMatPage.h"
#include "album/AlbumViews.h"
#include "album/FullScreenClone.h"
#include "albumdesigner/AlbumMatClonePopUp.h"
#include "albumdesigner/AlbumMatCloneView.h"
#include "base/settings/SystemPreferences.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>

namespace orvella {

AlbumMatCloneMouseListener::AlbumMatCloneMouseListener(AlbumMatCloneView &view)
    : m_view(view)
{
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setTimerType(Qt::PreciseTimer);
    m_holdTimer.setInterval(PRESS_AND_HOLD_MS);
    QObject::connect(&m_holdTimer, &QTimer::timeout, &m_holdTimer, [this] { pressHeld(); });
}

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
    m_pressed = true;
    m_pressPoint = point;
    m_pressGlobalPoint = event.globalPosition().toPoint();
    m_pressTime.start();
    if (SystemPreferences::isMac())
        m_holdTimer.start();
}

void AlbumMatCloneMouseListener::mouseReleased(const QMouseEvent &event)
{
    if (event.button() == Qt::LeftButton && isControlTrigger(event.modifiers()))
        m_view.getPopUp().showPopUpMenu(event.position().toPoint(), event.globalPosition().toPoint());
    m_pressed = false;
    m_holdTimer.stop();
}

void AlbumMatCloneMouseListener::pressHeld()
{
    if (!m_pressed || m_view.getClone()->getCloneSide().isBeingDragged() || !m_pressTime.isValid()
        || m_pressTime.elapsed() < PRESS_AND_HOLD_MS)
        return;
    m_view.getPopUp().showPopUpMenu(m_pressPoint, m_pressGlobalPoint);
    m_view.update();
}

void AlbumMatCloneMouseListener::mouseMoved(const QMouseEvent &event)
{
    if (!m_pressed || !(event.buttons() & Qt::LeftButton)
        || (event.position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    m_holdTimer.stop();
    m_view.dragGestureRecognized(m_pressPoint);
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
