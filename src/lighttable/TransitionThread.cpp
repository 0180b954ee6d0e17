/*
 * Steps shownFrame through the prepared frames, with a repaint and a sleep for each, and then
 * makes the next slide the current one under the lock.
 */
#include "lighttable/TransitionThread.h"

#include "base/WaitClock.h"
#include "lighttable/SlideShowState.h"

#include <QMutexLocker>

namespace orvella {

TransitionThread::TransitionThread(std::shared_ptr<SlideShowState> state)
    : SlideShowTask(std::move(state))
{}

void TransitionThread::body()
{
    SlideShowState &show = state();
    {
        const QMutexLocker guard(&show.lock);
        show.frameCentre = SlideShowState::transitionCentre(
            show.screenCentre(), show.nextImage.size(), show.currentCentre);
    }
    const auto cut = [&show] {
        return !show.transitioning.load();
    };
    for (int frame = 0; frame < SlideShowState::FRAME_COUNT && show.transitioning.load(); ++frame) {
        {
            const QMutexLocker guard(&show.lock);
            show.shownFrame = frame;
        }
        show.requestRepaint();
        show.clock->sleep(SlideShowState::FRAME_INTERVAL_MS, cut);
    }
    // A transition that was cut short takes nothing over here.
    if (show.transitioning.load()) {
        const QMutexLocker guard(&show.lock);
        show.currentCentre = show.nextCentre;
        show.currentZoom = show.nextZoom;
        show.shownScaled = show.nextImage;
        show.shownScaledZoom = show.nextZoom;
        show.nextImage = QImage();
        // Changed together with the slide's values, so no paint falls between the last frame and
        // the new slide.
        show.shownFrame = -1;
    }
    show.requestRepaint();
    // Cleared only after the takeover and before the wake, so a woken waiter finds the flag down.
    show.transitioning = false;
    show.clock->wake();
}

} // namespace orvella
