#pragma once

#include "lighttable/SlideShowTask.h"

namespace orvella {

// Plays the frames the set-up rendered, one every 40 ms, by pointing the show's state at each in
// turn and asking the frame to repaint; at the end the next slide becomes the one on screen.
// Stops early when the show clears the transitioning flag.
class TransitionThread final : public SlideShowTask
{
public:
    explicit TransitionThread(std::shared_ptr<SlideShowState> state);

protected:
    void body() override;
};

} // namespace orvella
