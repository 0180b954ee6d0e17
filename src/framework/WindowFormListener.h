#pragma once

namespace orvella {

struct WindowEvent;

// The event callbacks of every form; the owner's listener calls them on the form to which it routes
// an event. Called on the GUI thread.
class WindowFormListener
{
public:
    virtual ~WindowFormListener() = default;

    virtual void handleActionEvent(const WindowEvent &event) = 0;
    virtual void handleChangeEvent(const WindowEvent &event) = 0;
    virtual void handleDocumentChange(const WindowEvent &event) = 0;
    virtual void handleDocumentInsert(const WindowEvent &event) = 0;
    virtual void handleDocumentRemove(const WindowEvent &event) = 0;
    virtual void handleFocusGain(const WindowEvent &event) = 0;
    virtual void handleFocusLoss(const WindowEvent &event) = 0;
};

} // namespace orvella
