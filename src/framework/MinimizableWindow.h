#pragma once

namespace orvella {

class FrameMinimizedNotifier;

// A window that tells listeners when it is minimised or restored: the main window. Dialogs that
// follow their owner's minimising find it on the owner with dynamic_cast. GUI thread.
class MinimizableWindow
{
public:
    virtual ~MinimizableWindow() = default;

    // Listeners are not owned, and removed before they go. Adding one twice tells it once.
    virtual void addMinimizedListener(FrameMinimizedNotifier *listener) = 0;
    virtual void removeMinimizedListener(FrameMinimizedNotifier *listener) = 0;
};

} // namespace orvella
