#include "framework/CloseToQuestion.h"

#include <QEvent>
#include <QKeyEvent>

namespace orvella {

CloseToQuestion::CloseToQuestion(QObject *parent, std::function<void()> closeRequested)
    : QObject(parent)
    , m_closeRequested(std::move(closeRequested))
{}

bool CloseToQuestion::eventFilter(QObject *watched, QEvent *event)
{
    const bool escape
        = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    if (event->type() == QEvent::Close || escape) {
        event->ignore();
        m_closeRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvella
