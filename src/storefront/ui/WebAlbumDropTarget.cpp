/*
 * Reports drops on the table's viewport, or on a widget around it, in the viewport's coordinates,
 * going through screen coordinates when the two widgets differ.
 */
#include "storefront/ui/WebAlbumDropTarget.h"

#include <QWidget>

namespace orvella {

WebAlbumDropTarget::WebAlbumDropTarget(QWidget *target, QWidget *tableViewport, DnDListener &listener)
    : ImageDataDropTarget(target, listener)
    , m_target(target)
    , m_tableViewport(tableViewport)
{}

QPoint WebAlbumDropTarget::listenerPoint(const QPoint &widgetPoint) const
{
    // Also taken once the viewport is gone and its QPointer reads null.
    if (!m_tableViewport || m_tableViewport == m_target)
        return widgetPoint;
    return m_tableViewport->mapFromGlobal(m_target->mapToGlobal(widgetPoint));
}

} // namespace orvella
