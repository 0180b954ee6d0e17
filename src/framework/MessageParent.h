#pragma once

#include <memory>

class QWidget;

namespace orvella {

class MinimizableWindow;

// The window a view's dialogs and messages stand over, and its minimising. The shell implements
// it; GUI thread.
class MessageParent
{
public:
    // The main window as the parent of dialogs and messages.
    virtual QWidget *windowForMessages() const = 0;
    // Tells its listeners when the main window is minimised or restored.
    virtual MinimizableWindow *minimizeNotifier() const = 0;

protected:
    ~MessageParent() = default;
};

// The window for a view's dialogs and messages; null for a view without a main window.
inline QWidget *windowForMessages(const std::shared_ptr<MessageParent> &messages)
{
    return messages ? messages->windowForMessages() : nullptr;
}

} // namespace orvella
