#pragma once

#include "framework/WindowEvent.h"

#include <QList>
#include <QPushButton>

#include <functional>
#include <vector>

namespace orvella {

class RepeatTimer;

// A button that repeats its action while held: one action at the press, the next 600 ms + delay
// later and then one every delay ms until the mouse button is released (leaving the button does
// not stop it). A newer press replaces the running repeat. The repeats come from a RepeatTimer,
// so listeners always run on the GUI thread, where the button is made and used.
class AutoButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kFirstRepeatMs = 600;

    using ActionListener = std::function<void(const WindowEvent &)>;

    // Told the button's action command when the mouse button is released.
    class AutoButtonReleased
    {
    public:
        virtual ~AutoButtonReleased() = default;
        virtual void autoButtonReleased(const QString &command) = 0;
    };

    AutoButton(const QString &text, qint64 delay, QWidget *parent = nullptr);
    AutoButton(const QIcon &icon, qint64 delay, QWidget *parent = nullptr);
    ~AutoButton() override;

    // The button's own listeners (not QAbstractButton::clicked).
    void addActionListener(ActionListener listener);
    // Not owned; added once.
    void addAutoButtonReleasedListener(AutoButtonReleased *listener);
    void removeAutoButtonReleasedListener(AutoButtonReleased *listener);
    void notifyAutoButtonReleased(const QString &command);

    // Starts a repeat of the event, as a press does after its first action.
    void runAction(const WindowEvent &event);
    // Gives the current event to every listener.
    void throwAction();

    // The text when none was set.
    QString actionCommand() const;
    void setActionCommand(const QString &command) { m_actionCommand = command; }
    qint64 delay() const { return m_delay; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void init();
    void repeat();

    qint64 m_delay;
    QString m_actionCommand;
    std::vector<ActionListener> m_listeners;
    QList<AutoButtonReleased *> m_releasedListeners; // not owned
    bool m_mousePressed = false;
    WindowEvent m_currentAction;
    RepeatTimer *m_repeat = nullptr; // child
};

} // namespace orvella
