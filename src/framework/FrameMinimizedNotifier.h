#pragma once

namespace orvella {

// Told when the main window is minimised (true) or restored (false). Called on the GUI thread.
class FrameMinimizedNotifier
{
public:
    virtual ~FrameMinimizedNotifier() = default;

    virtual void frameIsMinimized(bool minimized) = 0;
};

} // namespace orvella
