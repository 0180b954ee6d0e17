/*
 * Swallows close events and Escape presses of the object it is installed on, and hands other
 * events to QObject, which lets them through.
 */
#include "project/ui/CloseIgnoringFilter.h"

#include <QEvent>
#include <QKeyEvent>

namespace orvella {

bool CloseIgnoringFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        // A close event starts out accepted, and the window stays only when the event comes back
        // ignored.
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace orvella
