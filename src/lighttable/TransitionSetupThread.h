#pragma once

#include "lighttable/SlideShowTask.h"

namespace orvella {

// Renders the fifteen half-size frames of the cross-fade from the current slide to the next one
// while the current slide is still on screen, then leaves the next slide scaled to its zoom for
// the transition's end. Spreads its drawing over the slide time with short sleeps and ends early
// when the show clears the fading flag. Draws under the show's lock, never on a window.
class TransitionSetupThread final : public SlideShowTask
{
public:
    // The movement kinds of the current and the next slide; -1 without movement.
    TransitionSetupThread(std::shared_ptr<SlideShowState> state, int currentKind, int nextKind);

protected:
    void body() override;

private:
    const int m_currentKind;
    const int m_nextKind;
};

} // namespace orvella
