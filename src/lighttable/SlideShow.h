#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QScreen;

namespace orvella {

class CtrlWindow;
class ImageData;
class Mp3Player;
class SlideShowState;
class SlideShowThread;
class WaitClock;

// The full-screen slide show: a frameless window over the slide-show screen that shows a list of
// images one after another on black, with cross-fades and slow movement as the settings choose,
// background music, a control window and keys to step, pause, stop, change the volume and mute.
//
// Threads: the frame, its control window and every call below belong to the GUI thread, and only
// the GUI thread paints: the paint event draws the state the show's threads step (the current
// slide at its zoom around its centre, or the current transition frame at twice its size, then
// the name). The GUI thread never waits for a show thread: the stepping calls are posted to the
// show thread, a stop only raises flags. Once every show thread and the player have ended, the
// show thread queues the disposal here, which releases the frames and the slide rasters and
// deletes the window.
//
// Files: construction, controls and stopping in SlideShow.cpp; painting in SlideShow_paint.cpp.
class SlideShow : public QWidget
{
public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    // Starts a show of the images. None: "No images to view in the slideshow!" over the parent,
    // and no window (null). The window deletes itself when the show has ended.
    static SlideShow *startShow(const ImageList &images, QWidget *parent);
    ~SlideShow() override;

    void ff();
    void rw();
    // True when the show is now paused.
    bool togglePause();
    bool isPaused() const { return m_paused; }
    void stopSlideShow();
    // Stops every running show: they show the project that is closing.
    static void stopAll();
    // The new muted state; false without a player.
    bool muteMusic();
    // True without a player.
    bool isMusicMuted() const;
    void setVolume(int volume);
    // Hides or shows the control window and the image names.
    void clearWindows();

    CtrlWindow *getCtrlWindow() const { return m_ctrlWin; }
    // What the show's threads share, for the test kit and the screenshots.
    std::shared_ptr<SlideShowState> getState() const { return m_state; }

    // For the test kit: shows started afterwards run on this clock (a real one per show when
    // null) and pick their movements from a source with this seed (a random seed when none).
    static void setClockForShows(std::shared_ptr<WaitClock> clock);
    static void setMovementSeed(std::optional<unsigned> seed);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SlideShow(const ImageList &images, QScreen *screen);

    void init();
    // A stop that the show thread reached after the last slide.
    void showStopped();
    void dispose();

    std::shared_ptr<SlideShowState> m_state;
    std::shared_ptr<SlideShowThread> m_showThread;
    std::shared_ptr<Mp3Player> m_mp3Player; // shared with the show thread
    CtrlWindow *m_ctrlWin = nullptr;        // owned by this frame
    bool m_paused = false;
    bool m_stopping = false;
};

} // namespace orvella
