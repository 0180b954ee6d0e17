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
    if (event->type() != QEvent::Close && !escape)
        return QObject::eventFilter(watched, event);
    event->ignore();
    if (m_stopped || !m_closeRequested)
        return true;
    // This filter may be gone when the request returns: nothing of it is touched afterwards.
    const std::function<void()> request = m_closeRequested;
    request();
    return true;
}

} // namespace orvella
