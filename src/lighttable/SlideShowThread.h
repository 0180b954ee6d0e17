#pragma once

#include "lighttable/SlideShowTask.h"

#include <QMutex>

#include <deque>
#include <functional>

namespace orvella {

class Mp3Player;

// The show's timing loop: waits for the first slide on screen, starts the music, and for each
// slide starts its movement and the set-up of its transition, waits the slide time and advances,
// with a transition or a cut. The GUI thread never calls the stepping operations itself: it posts
// them (post), and this thread runs them between its waits, so they never run at once.
//
// Threads: post and stopShow may be called from any thread and return at once; everything else
// runs on the show thread. The GUI side hears of the show through the two calls given at
// construction, each run on the show thread, which must only queue work to the GUI thread.
class SlideShowThread final : public SlideShowTask
{
public:
    enum class Command { Forward, Back, Pause, Play };

    struct FrameCalls
    {
        std::function<void()> stopped; // the show stopped by itself, after its last slide
        std::function<void()> ended;   // every show thread and the player have ended
    };

    SlideShowThread(std::shared_ptr<SlideShowState> state,
                    std::shared_ptr<Mp3Player> player,
                    FrameCalls calls);

    void post(Command command);
    // Mutes and stops the music, raises the stop flag and clears the effect flags, waking every
    // thread of the show.
    void stopShow();

protected:
    void body() override;

private:
    void nextImage();
    void previousImage();
    void pause();
    void play();
    void startMp3Player();
    void runCommands();
    bool commandOrStop() const;
    // Clears the effect flags and waits for the effect threads.
    void stopEffects();
    void stopFromShowThread();
    // The slide at the index becomes current at once, centred at its default zoom; under the lock.
    void cutToLocked(int index, const QImage &raster);

    const std::shared_ptr<Mp3Player> m_player; // none without music
    const FrameCalls m_calls;
    std::shared_ptr<SlideShowTask> m_transition;
    std::shared_ptr<SlideShowTask> m_move;
    std::shared_ptr<SlideShowTask> m_setup;

    mutable QMutex m_commandLock;
    std::deque<Command> m_commands; // guarded by m_commandLock
    std::atomic<int> m_pending{0};
};

} // namespace orvella
