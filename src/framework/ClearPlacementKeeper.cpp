/*
 * Watches a served window and its widgets by event filter and moves the kept window clear of them
 * when something changes. Events lead to placeSoon, which queues a single call of place, and place
 * hands both windows to ClearPlacement. m_pending spans the wait between the two and is what
 * isPlaced reports.
 */
#include "framework/ClearPlacementKeeper.h"

#include "framework/ClearPlacement.h"

#include <QChildEvent>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace orvella {

void ClearPlacementKeeper::keep(QWidget *window, QWidget *served)
{
    // A window gets one keeper: a second call does nothing, even with another served window.
    if (!window || !served
        || window->findChild<ClearPlacementKeeper *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new ClearPlacementKeeper(window, served);
}

bool ClearPlacementKeeper::isPlaced(const QWidget *window)
{
    const auto *keeper
        = window ? window->findChild<ClearPlacementKeeper *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return !keeper || !keeper->m_pending;
}

ClearPlacementKeeper::ClearPlacementKeeper(QWidget *window, QWidget *served)
    : QObject(window)
    , m_window(window)
    , m_served(served)
{
    watch(served);
    // A window that grows once placed (a longer title, another row) may reach what it kept off.
    window->installEventFilter(this);
}

void ClearPlacementKeeper::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        if (child != m_window)
            child->installEventFilter(this);
    }
}

bool ClearPlacementKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // Moves of the kept window are left out, since place itself moves it and would queue
        // another placement.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            placeSoon();
        return false;
    }
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished: {
        // A widget moved in from elsewhere is added but not polished again.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (!child->isWidgetType() || child == m_window)
            break;
        if (event->type() == QEvent::ChildAdded) {
            // The child may still be under construction, so only a QObject call is made on it; its
            // own children are watched once it is polished.
            child->installEventFilter(this);
        } else {
            watch(static_cast<QWidget *>(child));
            placeSoon();
        }
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        placeSoon();
        break;
    default:
        break;
    }
    return false;
}

void ClearPlacementKeeper::placeSoon()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &ClearPlacementKeeper::place, Qt::QueuedConnection);
}

void ClearPlacementKeeper::place()
{
    m_pending = false;
    // The served window may have been destroyed since the call was queued. A hidden window is
    // passed over, and its Show event queues a new placement.
    if (m_served && m_window->isVisible() && m_served->isVisible())
        ClearPlacement::moveClear(m_window, m_served);
}

} // namespace orvella
