#pragma once

#include "lighttable/ImageDataDropTarget.h"

#include <QPointer>

namespace orvella {

// The drop target of the event image table: the light table's image drop target, installed on
// the table's viewport and on the event list panel around it, so that a drop anywhere on the
// event's half of the editor lands in the table. Its listener gets every point in the viewport's
// coordinates, wherever the target sits. GUI thread.
class WebAlbumDropTarget : public ImageDataDropTarget
{
public:
    // Both widgets must outlive the target or take it with them (it is a child of the target).
    WebAlbumDropTarget(QWidget *target, QWidget *tableViewport, DnDListener &listener);

protected:
    QPoint listenerPoint(const QPoint &widgetPoint) const override;

private:
    QWidget *m_target;                 // the parent
    QPointer<QWidget> m_tableViewport; // not owned
};

} // namespace orvella
