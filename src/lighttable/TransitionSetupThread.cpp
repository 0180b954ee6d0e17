/*
 * Prepares the cross-fade while the current slide still moves: it predicts where that slide will
 * be, then draws each frame in two passes, the old slide fading out and the next fading in.
 * Scaling is done outside the show's lock and drawing inside it, with sleeps between, so painting
 * gets its turn. The next slide's centre and zoom are published as they move, and TransitionThread
 * takes them over at the end.
 */
#include "lighttable/TransitionSetupThread.h"

#include "base/WaitClock.h"
#include "image/ImageUtils.h"
#include "lighttable/SlideShowState.h"

#include <QMutexLocker>
#include <QPainter>

#include <cmath>

namespace orvella {

namespace {

// Dividing the zoom shrinks the slide by the same factor as the frame: with a scale of 2, a zoom
// of 0.8 becomes 0.4.
QImage transitionSetupHalf(const QImage &image, double zoom)
{
    return image.isNull() ? QImage() : ImageUtils::scaleImage(image, zoom / SlideShowState::FADE_SETUP_SCALE);
}

void transitionSetupDraw(QImage &frame, const QImage &image, float opacity, QPoint centre)
{
    if (image.isNull())
        return;
    // Blends over what the frame already holds, so the second slide mixes with the first instead
    // of replacing it.
    QPainter painter(&frame);
    painter.setOpacity(opacity);
    painter.drawImage(SlideShowState::topLeftAround(centre, image.size()), image);
}

} // namespace

TransitionSetupThread::TransitionSetupThread(std::shared_ptr<SlideShowState> state,
                                             int currentKind,
                                             int nextKind)
    : SlideShowTask(std::move(state))
    , m_currentKind(currentKind)
    , m_nextKind(nextKind)
{}

void TransitionSetupThread::body()
{
    SlideShowState &show = state();
    int nextIndex = 0;
    QImage current;
    QPoint predictedCentre;
    double predictedZoom = 1.0;
    {
        // Copies are taken here so that the loading and scaling below need not hold the lock.
        const QMutexLocker guard(&show.lock);
        nextIndex = show.index + 1;
        current = show.currentImage;
        predictedCentre = show.currentCentre;
        predictedZoom = show.currentZoom;
    }
    const QImage next
        = nextIndex < int(show.images.size()) ? show.loadImage(show.images[nextIndex]) : QImage();

    // The frames begin where the moving slide will roughly be when the fade starts.
    const int steps = SlideShowState::predictedSteps(show.settings.slideTimeMs, m_currentKind);
    // Each step starts from the zoom and centre the one before it left, so the steps cannot be
    // skipped or reordered.
    for (int step = 0; step < steps; ++step)
        predictedZoom = SlideShowState::moveCenter(predictedZoom, predictedCentre, m_currentKind);

    double nextZoom = show.defaultZoomOf(next);
    QPoint nextCentre = show.screenCentre();
    {
        const QMutexLocker guard(&show.lock);
        show.nextZoom = nextZoom;
        show.nextCentre = nextCentre;
    }
    const QImage currentHalf = transitionSetupHalf(current, predictedZoom);
    QImage nextHalf = transitionSetupHalf(next, nextZoom);
    const QPoint currentHalfCentre
        = SlideShowState::scaleCenter(predictedCentre, SlideShowState::FADE_SETUP_SCALE);
    const QSize frameSize(int(std::lround(show.screen.width() / SlideShowState::FADE_SETUP_SCALE)),
                          int(std::lround(show.screen.height() / SlideShowState::FADE_SETUP_SCALE)));

    const int delay = SlideShowState::frameDelay(show.settings.slideTimeMs);
    const auto fadingStopped = [&show] {
        return !show.fading.load();
    };
    // An interrupted sleep only ends early: the loop ends on the flag.
    show.clock->sleep(delay, fadingStopped);

    const int last = SlideShowState::FRAME_COUNT - 1;
    for (int frame = 0; frame <= last && show.fading.load(); ++frame) {
        {
            const QMutexLocker guard(&show.lock);
            if (show.transImages.size() != std::size_t(SlideShowState::FRAME_COUNT))
                show.transImages.resize(SlideShowState::FRAME_COUNT);
            QImage &target = show.transImages[frame];
            // A frame of the right size is reused from one transition to the next; the black fill
            // then wipes its old picture.
            if (target.size() != frameSize)
                target = QImage(frameSize, QImage::Format_RGB32);
            target.fill(Qt::black);
            // The last frame leaves the old slide out altogether, so the fade ends on the next
            // slide alone.
            if (frame != last)
                transitionSetupDraw(target, currentHalf, show.fadeOutAlphas[frame], currentHalfCentre);
        }
        if (frame != last)
            show.clock->sleep(delay, fadingStopped);
        if (!nextHalf.isNull()) {
            {
                const QMutexLocker guard(&show.lock);
                transitionSetupDraw(
                    show.transImages[frame],
                    nextHalf,
                    show.fadeInAlphas[frame],
                    SlideShowState::scaleCenter(nextCentre, SlideShowState::FADE_SETUP_SCALE));
            }
            show.clock->sleep(delay, fadingStopped);
        }
        // The next slide moves one step per frame, so it is already in motion during the fade. The
        // step follows the drawing: with fifteen frames, the last is drawn after fourteen steps
        // and the published position is that after fifteen.
        if (m_nextKind >= 0) {
            const double movedZoom = SlideShowState::moveCenter(nextZoom, nextCentre, m_nextKind);
            {
                const QMutexLocker guard(&show.lock);
                show.nextCentre = nextCentre;
                show.nextZoom = movedZoom;
            }
            // Scaling is the costly part, so it is repeated only when the step changed the zoom
            // and not just the centre.
            if (movedZoom != nextZoom) {
                nextZoom = movedZoom;
                nextHalf = transitionSetupHalf(next, nextZoom);
            }
            show.clock->sleep(delay, fadingStopped);
        }
    }
    // An interrupted run leaves framesForIndex alone, so its partly drawn frames are not marked as
    // belonging to this slide.
    if (!show.fading.load())
        return;

    const QImage prepared = next.isNull() ? QImage() : ImageUtils::scaleImage(next, nextZoom);
    const QMutexLocker guard(&show.lock);
    show.nextImage = prepared;
    show.framesForIndex = nextIndex;
}

} // namespace orvella
