#pragma once

#include <QEvent>
#include <QString>
#include <Qt>

#include <functional>
#include <memory>

class QWidget;

namespace orvella {

// What a window's hot-key table runs for a bound key: a handler and whether it may run now.
// Shared between the table and whoever made it, so switching it off there takes effect at once.
// GUI thread only.
class HotKeyAction
{
public:
    // What the handler is told about the key that ran it.
    struct Event
    {
        QWidget *source = nullptr;      // the widget the key event was sent to; not owned
        QEvent::Type id = QEvent::None; // KeyPress or KeyRelease
        QString command;                // the action name the key is bound to
        Qt::KeyboardModifiers modifiers;
    };
    using Handler = std::function<void(const Event &)>;

    explicit HotKeyAction(Handler handler);
    static std::shared_ptr<HotKeyAction> create(Handler handler);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    void actionPerformed(const Event &event) const;

private:
    Handler m_handler;
    bool m_enabled = true;
};

} // namespace orvella
