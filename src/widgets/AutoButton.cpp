/*
 * Turns one mouse press into a first action and a timed series of further ones. The press stores
 * the event, tells the listeners and starts the timer; each tick sends the stored event again
 * while the pressed flag holds. The release clears the flag, stops the timer and tells the
 * released listeners.
 */
#include "widgets/AutoButton.h"

#include "framework/GuiThreadCheck.h"
#include "widgets/RepeatTimer.h"

#include <QMouseEvent>

#include <algorithm>
#include <limits>

namespace orvella {

AutoButton::AutoButton(const QString &text, qint64 delay, QWidget *parent)
    : QPushButton(text, parent)
    , m_delay(delay)
{
    init();
}

AutoButton::AutoButton(const QIcon &icon, qint64 delay, QWidget *parent)
    : QPushButton(icon, QString(), parent)
    , m_delay(delay)
{
    init();
}

AutoButton::~AutoButton() = default;

void AutoButton::init()
{
    GuiThreadCheck::assertGuiThread("AutoButton");
    m_repeat = new RepeatTimer([this] { repeat(); }, this);
}

void AutoButton::addActionListener(ActionListener listener)
{
    if (listener)
        m_listeners.push_back(std::move(listener));
}

void AutoButton::addAutoButtonReleasedListener(AutoButtonReleased *listener)
{
    if (listener && !m_releasedListeners.contains(listener))
        m_releasedListeners.append(listener);
}

void AutoButton::removeAutoButtonReleasedListener(AutoButtonReleased *listener)
{
    m_releasedListeners.removeOne(listener);
}

void AutoButton::notifyAutoButtonReleased(const QString &command)
{
    // Walks a copy, so a listener may remove itself while it is told; one removed during the round
    // is still called and must still exist.
    const QList<AutoButtonReleased *> listeners = m_releasedListeners;
    for (AutoButtonReleased *listener : listeners)
        listener->autoButtonReleased(command);
}

QString AutoButton::actionCommand() const
{
    // Only a null command falls back to the text; one set to empty text is returned as it is.
    return m_actionCommand.isNull() ? text() : m_actionCommand;
}

void AutoButton::runAction(const WindowEvent &event)
{
    m_currentAction = event;
    // Keeps the sum below within int and turns a negative delay into 0. A delay of 100 gives the
    // first repeat after 700 ms and the next ones every 100 ms.
    const qint64 delay = std::clamp<qint64>(m_delay, 0, std::numeric_limits<int>::max() - kFirstRepeatMs);
    m_repeat->start(kFirstRepeatMs + int(delay), int(delay));
}

void AutoButton::throwAction()
{
    // A copy: a listener may add listeners or press again while it is told.
    const WindowEvent event = m_currentAction;
    const std::vector<ActionListener> listeners = m_listeners;
    for (const ActionListener &listener : listeners)
        listener(event);
}

void AutoButton::repeat()
{
    // Ends a repeat that has no held button behind it, such as one started by calling runAction
    // directly, at its first tick and without an action.
    if (!m_mousePressed) {
        m_repeat->stop();
        return;
    }
    throwAction();
}

void AutoButton::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);
    if (!isEnabled())
        return;
    // Set before the listeners run: if the release is handled while one of them is still busy, the
    // flag is already false when runAction starts the timer.
    m_mousePressed = true;
    WindowEvent action;
    action.source = this;
    action.sourceName = objectName();
    action.command = actionCommand();
    m_currentAction = action;
    throwAction();
    runAction(action);
}

void AutoButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_mousePressed = false;
    m_repeat->stop();
    notifyAutoButtonReleased(actionCommand());
    // The base class comes last, so its clicked signal follows the released listeners.
    QPushButton::mouseReleaseEvent(event);
}

} // namespace orvella
