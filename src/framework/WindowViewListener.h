#pragma once

namespace orvella {

struct WindowEvent;

// The owner's listener that a form registers on every widget it makes: at once the action, change,
// document and focus listener of those widgets. Panes and dialogs implement it and route each event
// to the form it belongs to. Called on the GUI thread.
class WindowViewListener
{
public:
    virtual ~WindowViewListener() = default;

    virtual void actionPerformed(const WindowEvent &event) = 0;
    virtual void stateChanged(const WindowEvent &event) = 0;
    virtual void changedUpdate(const WindowEvent &event) = 0;
    virtual void insertUpdate(const WindowEvent &event) = 0;
    virtual void removeUpdate(const WindowEvent &event) = 0;
    virtual void focusGained(const WindowEvent &event) = 0;
    virtual void focusLost(const WindowEvent &event) = 0;
};

} // namespace orvella
