/*
 * Drives the show from the first paint to the end of its last thread. Each turn of the loop in
 * body finishes the previous transition, runs posted commands, starts the effects of the current
 * slide, waits out the slide time and advances. Commands from other threads travel through a
 * locked queue and a counter that the waits watch. Slide fields change under the state's lock,
 * while rasters are loaded and threads joined outside it. Stopping raises flags first, and body
 * then joins the effect threads and the player before it reports the end.
 */
#include "lighttable/SlideShowThread.h"

#include "base/WaitClock.h"
#include "image/ImageData.h"
#include "lighttable/MoveThread.h"
#include "lighttable/SlideShowState.h"
#include "lighttable/TransitionSetupThread.h"
#include "lighttable/TransitionThread.h"
#include "lighttable/audio/Mp3Player.h"
#include "lighttable/audio/SlideShowMusic.h"

#include <QMutexLocker>

namespace orvella {

SlideShowThread::SlideShowThread(std::shared_ptr<SlideShowState> state,
                                 std::shared_ptr<Mp3Player> player,
                                 FrameCalls calls)
    : SlideShowTask(std::move(state))
    , m_player(std::move(player))
    , m_calls(std::move(calls))
{}

void SlideShowThread::post(Command command)
{
    {
        const QMutexLocker guard(&m_commandLock);
        m_commands.push_back(command);
    }
    // Raised after the push and before the wake, so a wait that ends because of the count finds
    // its command in the queue.
    ++m_pending;
    state().clock->wake();
}

void SlideShowThread::stopShow()
{
    SlideShowState &show = state();
    if (m_player) {
        if (!m_player->isPlayerMuted())
            m_player->mute();
        m_player->stopPlay();
    }
    // Nothing is joined here, which lets the GUI thread call this; body does the joining once its
    // loop sees the flag.
    show.stopped = true;
    show.moving = false;
    show.fading = false;
    show.transitioning = false;
    show.clock->wake();
}

bool SlideShowThread::commandOrStop() const
{
    return m_pending.load() > 0 || state().stopped.load();
}

void SlideShowThread::body()
{
    SlideShowState &show = state();
    WaitClock &clock = *show.clock;
    // The stop flag is part of the condition because a show stopped before its first paint would
    // otherwise wait here for good.
    clock.waitFor([&show] { return show.firstPaintDone.load() || show.stopped.load(); });
    if (!show.stopped.load())
        startMp3Player();

    const auto wake = [this] {
        return commandOrStop();
    };
    // Movements are drawn one slide ahead, since the set-up needs the current slide's and the next
    // one's. If the draws are 2, 4 and 0, the first slide gets (2, 4) and the second (4, 0).
    int nextMove = show.getNextMove();
    while (!show.stopped.load()) {
        // A new movement or set-up must not start while the last transition is still running on
        // the shared frames.
        SlideShowTask::join(m_transition);
        runCommands();
        if (show.stopped.load())
            break;
        const int currentMove = nextMove;
        nextMove = show.getNextMove();
        if (show.settings.moveMode()) {
            show.moving = true;
            m_move = std::make_shared<MoveThread>(sharedState(), currentMove);
            m_move->launch(m_player && m_player->isPlaying() ? 3 : 7);
        }
        if (show.settings.fadeMode()) {
            show.fading = true;
            m_setup = std::make_shared<TransitionSetupThread>(sharedState(), currentMove, nextMove);
            m_setup->launch();
        }
        // Steps posted meanwhile run at once; the slide time still counts from its start.
        const qint64 deadline = clock.now() + show.settings.slideTimeMs;
        // The wait ends early for a command and then resumes towards the same deadline: a step
        // 1000 ms into a 3000 ms slide leaves the new slide 2000 ms.
        while (!show.stopped.load() && clock.waitUntil(deadline, wake))
            runCommands();
        // A paused show waits before its next slide; steps still run meanwhile.
        while (!show.stopped.load() && show.paused.load()) {
            clock.waitFor([this, &show] { return commandOrStop() || !show.paused.load(); });
            runCommands();
        }
        if (show.stopped.load())
            break;
        nextImage();
    }
    stopEffects();
    // The player's own wait is timed: a stopped player ends within one block of sound.
    if (m_player) {
        while (!m_player->wait(100)) {
        }
    }
    m_calls.ended();
}

void SlideShowThread::runCommands()
{
    for (;;) {
        Command command;
        {
            // Held only to take one command, so post does not have to wait while a step loads
            // images or joins threads.
            const QMutexLocker guard(&m_commandLock);
            if (m_commands.empty())
                return;
            command = m_commands.front();
            m_commands.pop_front();
        }
        --m_pending;
        // After a stop the remaining commands are still taken out and counted down, but not run.
        if (state().stopped.load())
            continue;
        switch (command) {
        case Command::Forward:
            state().manualStep = true;
            nextImage();
            // In a paused show the flag stays up; in a running one it drops, so the next timed
            // change may fade again.
            state().manualStep = state().paused.load();
            break;
        case Command::Back:
            state().manualStep = true;
            previousImage();
            state().manualStep = state().paused.load();
            break;
        case Command::Pause:
            pause();
            break;
        case Command::Play:
            play();
            break;
        }
    }
}

void SlideShowThread::startMp3Player()
{
    SlideShowMusic::startMp3Player(m_player.get());
}

void SlideShowThread::stopEffects()
{
    SlideShowState &show = state();
    show.moving = false;
    show.fading = false;
    show.transitioning = false;
    show.clock->wake();
    // Call this without the state's lock: an effect thread waiting for that lock could never end,
    // and neither would the join.
    SlideShowTask::join(m_setup);
    SlideShowTask::join(m_move);
    SlideShowTask::join(m_transition);
}

// The index must lie within the image list. A null record is allowed and gives an empty name, and
// a null raster gets zoom 1.0. Resetting framesForIndex keeps nextImage from fading with frames
// prepared for the slide that was replaced.
void SlideShowThread::cutToLocked(int index, const QImage &raster)
{
    SlideShowState &show = state();
    show.index = index;
    show.currentName = show.images[index] ? show.images[index]->getName() : QString();
    show.currentImage = raster;
    show.currentCentre = show.screenCentre();
    show.currentZoom = show.defaultZoomOf(raster);
    show.shownScaled = QImage();
    show.nextImage = QImage();
    show.framesForIndex = -1;
    show.shownFrame = -1;
}

void SlideShowThread::nextImage()
{
    SlideShowState &show = state();
    int next = 0;
    {
        const QMutexLocker guard(&show.lock);
        next = show.index + 1;
    }
    // There is no wrap-around: a timed advance or a Forward command on the last slide ends the
    // show.
    if (next >= int(show.images.size())) {
        stopFromShowThread();
        return;
    }
    if (!show.manualStep.load() && show.settings.fadeMode()) {
        const QImage raster = show.loadImage(show.images[next]);
        // Only the movement is told to stop. The fading flag stays up while the set-up is joined,
        // so that its frames can be completed.
        show.moving = false;
        show.clock->wake();
        SlideShowTask::join(m_setup);
        SlideShowTask::join(m_move);
        bool framesReady = false;
        {
            const QMutexLocker guard(&show.lock);
            // Going from slide 4 to 5 fades only if the finished frames lead to 5; after a cut the
            // mark is -1 and no index matches.
            framesReady = show.framesForIndex == next && !show.currentImage.isNull()
                          && show.transImages.size() == std::size_t(SlideShowState::FRAME_COUNT);
            if (framesReady) {
                show.index = next;
                show.currentName = show.images[next] ? show.images[next]->getName() : QString();
                show.currentImage = raster;
                show.shownScaled = QImage();
                // Set in the same hold of the lock as the new raster, so a paint cannot find the
                // new slide without the first transition frame.
                show.shownFrame = 0;
                show.transitioning = true;
            } else {
                // Frames left unfinished by a step or a pause would fade from a slide no longer
                // on screen: the change is a cut instead.
                cutToLocked(next, raster);
            }
        }
        if (framesReady) {
            m_transition = std::make_shared<TransitionThread>(sharedState());
            m_transition->launch();
        }
        show.requestRepaint();
        return;
    }
    // A step that arrives during a transition is dropped, not kept for later.
    if (show.transitioning.load())
        return;
    const QImage raster = show.loadImage(show.images[next]);
    stopEffects();
    {
        const QMutexLocker guard(&show.lock);
        cutToLocked(next, raster);
    }
    show.requestRepaint();
}

void SlideShowThread::previousImage()
{
    SlideShowState &show = state();
    int previous = 0;
    {
        const QMutexLocker guard(&show.lock);
        previous = show.index - 1;
    }
    if (previous < 0)
        return;
    const QImage raster = show.loadImage(show.images[previous]);
    // Unlike a forward step, a step back cuts a running transition short. On the first slide it
    // does nothing.
    stopEffects();
    {
        const QMutexLocker guard(&show.lock);
        cutToLocked(previous, raster);
    }
    show.requestRepaint();
}

void SlideShowThread::pause()
{
    SlideShowState &show = state();
    if (m_player)
        m_player->pause();
    show.manualStep = true;
    show.paused = true;
    show.moving = false;
    show.clock->wake();
    // Once joined, the movement cannot shift the slide any more. The set-up is not stopped, so
    // frames it finishes can still serve after play.
    SlideShowTask::join(m_move);
}

void SlideShowThread::play()
{
    SlideShowState &show = state();
    if (m_player)
        m_player->play();
    // Timed changes may fade again from here. A movement ended by the pause is not restarted; the
    // next one begins with the loop's next turn.
    show.manualStep = false;
    show.paused = false;
    show.clock->wake();
}

void SlideShowThread::stopFromShowThread()
{
    // The flags are raised before the frame's side is told, so it already finds the show stopped.
    stopShow();
    if (m_calls.stopped)
        m_calls.stopped();
}

} // namespace orvella
