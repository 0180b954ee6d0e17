/*
 * Runs whole slide shows through the show window, the control window, keys and clicks, and
 * compares them with the shared SlideShowState. In all tests but the last, a test moves time on
 * itself with advance(), so slide times and frame intervals can be checked to the millisecond. A
 * typical test sets preferences, opens the project, starts the show by its button, acts on it and
 * waits for the window to go. Images, centres, zooms and the name box are read under the state's
 * lock, while flags such as transitioning are atomics and are loaded directly.
 */
#include "lighttable/SlideShowFixture.h"

#include "framework/GuiThreadCheck.h"
#include "lighttable/audio/Mp3Player.h"
#include "support/QtThreadWarnings.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QImage>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvella::test {
namespace {

class SlideShowTest : public SlideShowFixture
{
protected:
    // The slide shown at once, centred at its default zoom, with no frame on screen.
    void expectCutTo(int index)
    {
        EXPECT_EQ(shownIndex(), index);
        // These fields are shared with the show's threads, so they are compared under one hold of
        // the lock and all belong to the same moment.
        const QMutexLocker guard(&state().lock);
        // A frame number of -1 means that no transition is on screen; 0 to FRAME_COUNT - 1 would
        // mean that a fade has begun.
        EXPECT_EQ(state().shownFrame, -1);
        EXPECT_EQ(state().currentCentre, state().screenCentre());
        EXPECT_DOUBLE_EQ(state().currentZoom, state().defaultZoomOf(state().currentImage));
        EXPECT_FALSE(state().transitioning.load());
    }
};

// All rows run in one opened project and change the preferences between shows, so a show that kept
// the values of the one before it would fail here.
TEST_F(SlideShowTest, StartReadsTheSettingsOnceAndShowsOnlyWithImages)
{
    struct Case
    {
        const char *name;
        const char *slideShowTime;
        const char *hideControls;
        bool emptyGroup;
        int slideTimeMs;
        bool controlsShown;
    };
    // A null pointer stands for a preference that is not set. Both that and text that is no number
    // give the default of 3000 ms, while zero seconds becomes 100 ms, so a slide never has a time
    // of 0.
    const Case cases[] = {
        {"no images", nullptr, nullptr, true, 0, false},
        {"zero seconds", "0", nullptr, false, 100, true},
        {"absent", nullptr, nullptr, false, 3000, true},
        {"not a number", "abc", nullptr, false, 3000, true},
        {"two seconds", "2", nullptr, false, 2000, true},
        {"controls hidden", nullptr, "true", false, 3000, false},
    };
    openWithProxies();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setPref("slide-show-time", c.slideShowTime);
        setPref("hide-controls", c.hideControls);
        chooseGroup(group(c.emptyGroup ? "Kids" : "All Images"));
        // Counting the messages before the click tells this row's message from one that was shown
        // earlier.
        const std::size_t messagesBefore = shownTitled(QStringLiteral("Message")).size();
        if (c.emptyGroup) {
            click(panel()->findChild<QWidget *>(QStringLiteral("slideshow")));
            ASSERT_TRUE(waitForMessage(QStringLiteral("Message"), messagesBefore + 1));
            EXPECT_EQ(shownTitled(QStringLiteral("Message")).back().message.text,
                      QStringLiteral("No images to view in the slideshow!"));
            EXPECT_EQ(shownSlideShow(), nullptr);
            // No show was started, so there is no state to look at and nothing to stop. The slide
            // time and the controls flag of this row are not read.
            continue;
        }
        ASSERT_TRUE(startByButton());
        EXPECT_EQ(state().settings.slideTimeMs, c.slideTimeMs);
        EXPECT_EQ(controls()->isVisible(), c.controlsShown);
        {
            const QMutexLocker guard(&state().lock);
            // The name box goes with the control window: it is empty exactly when the controls are
            // hidden.
            EXPECT_EQ(state().nameBox.isEmpty(), !c.controlsShown);
        }
        EXPECT_EQ(m_show->geometry(), QGuiApplication::primaryScreen()->geometry());
        // The show has to be gone before the next row changes the preferences and starts another
        // one.
        stopAndWait();
    }
}

TEST_F(SlideShowTest, OneImageShowsForTheSlideTimeAndTheShowEnds)
{
    for (const char *fade : {"no-fade", "fade-next-image", "move-and-fade"}) {
        SCOPED_TRACE(fade);
        if (!m_clock)
            break;
        setPref("slide-show-fade", fade);
        // The project is opened in the first pass only. Later passes find the panel in place and
        // just start another show.
        if (!panel())
            openWithProxies();
        group("Kids")->addImages({image("Zoo.jpg")});
        chooseGroup(group("Kids"));
        ASSERT_TRUE(startByButton());
        // With a single image there is no next slide to cut or fade to, so every mode behaves
        // alike: the window is still up one millisecond before the slide time and the last
        // millisecond ends the show.
        advance(state().settings.slideTimeMs - 1);
        EXPECT_TRUE(m_show->isVisible());
        advance(1);
        EXPECT_TRUE(waitForShowGone());
        // Each pass adds the same image, so it is taken out again to give the next pass the group
        // as this one found it.
        group("Kids")->removeImages({image("Zoo.jpg")});
    }
}

TEST_F(SlideShowTest, StepsAreCutsAndStopAtTheEndsOfTheList)
{
    openWithProxies();
    for (const char *fade : {"no-fade", "fade-next-image", "move-and-fade"}) {
        SCOPED_TRACE(fade);
        setPref("slide-show-fade", fade);
        ASSERT_TRUE(startByButton());
        // A step back on the first slide changes nothing: the index stays at 0 and does not go
        // round to the last slide.
        key(Qt::Key_Left);
        EXPECT_EQ(shownIndex(), 0);
        EXPECT_EQ(shownFrame(), -1);
        key(Qt::Key_Right);
        expectCutTo(1);
        key(Qt::Key_Left);
        expectCutTo(0);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        expectCutTo(2);
        // Index 2 is the last of the three slides, so one more step forward ends the show instead
        // of starting again at the first.
        pressKey(m_show, Qt::Key_Right);
        EXPECT_TRUE(waitForShowGone());
    }
}

TEST_F(SlideShowTest, WithoutFadeEveryChangeIsACut)
{
    setPref("slide-show-fade", "no-fade");
    openWithProxies();
    ASSERT_TRUE(startByButton());
    // No slide time is set in this test, so the default of 3000 ms applies.
    advance(3000);
    expectCutTo(1);
    const QMutexLocker guard(&state().lock);
    // Without a fade no frames are prepared, so the list is still empty after a change of slide.
    EXPECT_TRUE(state().transImages.empty());
}

TEST_F(SlideShowTest, AFadePlaysFifteenFramesFortyMillisecondsApart)
{
    setPref("slide-show-fade", "fade-next-image");
    openWithProxies();
    ASSERT_TRUE(startByButton());
    advance(2999);
    EXPECT_EQ(shownIndex(), 0);
    EXPECT_EQ(shownFrame(), -1);
    advance(1);
    // The index moves on with the first frame of the fade, not with its end, so during the fade it
    // already names the incoming slide.
    EXPECT_EQ(shownIndex(), 1);
    // Each frame stays for 40 ms: after 39 ms it is still the same one, and one more millisecond
    // brings the next. Fifteen frames take 15 x 40 = 600 ms, so the fade is over 3600 ms after the
    // show began.
    for (int frame = 0; frame < SlideShowState::FRAME_COUNT; ++frame) {
        EXPECT_EQ(shownFrame(), frame);
        EXPECT_TRUE(state().transitioning.load());
        advance(39);
        EXPECT_EQ(shownFrame(), frame);
        advance(1);
    }
    EXPECT_EQ(shownFrame(), -1);
    EXPECT_FALSE(state().transitioning.load());
    const QMutexLocker guard(&state().lock);
    // The slide at rest has to take over the centre and zoom the fade was drawn for; otherwise the
    // picture would jump when the last frame gives way to it.
    EXPECT_EQ(state().currentCentre, state().nextCentre);
    EXPECT_DOUBLE_EQ(state().currentZoom, state().nextZoom);
    EXPECT_FALSE(state().shownScaled.isNull());
}

TEST_F(SlideShowTest, PauseHoldsTheSlideWhileStepsStillCut)
{
    setPref("slide-show-fade", "fade-next-image");
    openWithProxies();
    ASSERT_TRUE(startByButton());
    key(Qt::Key_P);
    EXPECT_TRUE(m_show->isPaused());
    EXPECT_TRUE(controls()->getButton(QStringLiteral("pause"))->isChecked());
    // This is more than six slide times of 3000 ms, so a show that was still counting would have
    // moved on.
    advance(20000);
    EXPECT_EQ(shownIndex(), 0);
    key(Qt::Key_Right);
    expectCutTo(1);
    // The slide reached by the step is held as well, although its own time runs out here. That is
    // why the second P below brings slide 2 with no further advance(), and as a cut although a
    // fade is set.
    advance(20000);
    EXPECT_EQ(shownIndex(), 1);
    key(Qt::Key_P);
    EXPECT_FALSE(m_show->isPaused());
    EXPECT_FALSE(controls()->getButton(QStringLiteral("pause"))->isChecked());
    // The slide time ran out while paused: the show goes on at once.
    expectCutTo(2);
}

TEST_F(SlideShowTest, SEscapeAndTheStopButtonEndTheShow)
{
    openWithProxies();
    for (const char *way : {"S", "Escape", "stop button"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(startByButton());
        // S goes to the show window and Escape to the control window, so the keys are tried on
        // both.
        const QString chosen = QLatin1String(way);
        if (chosen == QLatin1String("S"))
            pressKey(m_show, Qt::Key_S);
        else if (chosen == QLatin1String("Escape"))
            pressKey(controls(), Qt::Key_Escape);
        else
            click(controls()->getButton(QStringLiteral("stop")));
        // Both windows must be hidden by the time the key or click returns. The show object itself
        // may live a little longer, which is why its end is waited for.
        EXPECT_FALSE(m_show->isVisible());
        EXPECT_FALSE(controls()->isVisible());
        EXPECT_TRUE(waitForShowGone());
    }
}

TEST_F(SlideShowTest, ClosingTheProjectEndsTheShow)
{
    openWithProxies();
    ASSERT_TRUE(startByButton());
    // The project must close although a show is running. The window is hidden by the time the call
    // returns, and the object goes later.
    ASSERT_TRUE(ImageMain::closeProject());
    EXPECT_FALSE(m_show->isVisible());
    EXPECT_TRUE(waitForShowGone());
}

TEST_F(SlideShowTest, VolumeMuteSliderAndControlKeysFollowTheKeyTable)
{
    openWithProxies();
    setPref("default-volume", "40");
    ASSERT_TRUE(startByButton());
    QSlider *slider = controls()->getVolumeSlider();
    ASSERT_TRUE(slider);
    // The slider takes its first value from the preference, even while the volume row is hidden.
    EXPECT_EQ(slider->value(), 40);
    EXPECT_FALSE(slider->isVisible());

    struct Step
    {
        const char *name;
        Qt::Key key;
        int slider;
        bool muted;
        bool sliderShown;
        bool controlsShown;
    };
    // Each row gives the state after its key, on top of all the rows before it. Up and Down move
    // the volume by 5, so 40 becomes 45, 50 and 45 again. M toggles the mute and leaves the
    // slider's value alone, V toggles the slider, and Tab hides and shows the control window.
    const Step steps[] = {
        {"Up", Qt::Key_Up, 45, false, false, true},
        {"Up again", Qt::Key_Up, 50, false, false, true},
        {"Down", Qt::Key_Down, 45, false, false, true},
        {"M", Qt::Key_M, 45, true, false, true},
        {"V", Qt::Key_V, 45, true, true, true},
        {"M again", Qt::Key_M, 45, false, true, true},
        {"V again", Qt::Key_V, 45, false, false, true},
        {"Tab", Qt::Key_Tab, 45, false, false, false},
        {"Tab again", Qt::Key_Tab, 45, false, false, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        key(step.key);
        EXPECT_EQ(slider->value(), step.slider);
        EXPECT_EQ(m_show->isMusicMuted(), step.muted);
        EXPECT_EQ(controls()->getButton(QStringLiteral("mute"))->isChecked(), step.muted);
        EXPECT_EQ(controls()->isSliderShown(), step.sliderShown);
        EXPECT_EQ(slider->isVisible(), step.sliderShown);
        EXPECT_EQ(controls()->isVisible(), step.controlsShown);
        // The name box may follow a moment after the key, so it is polled. The lock is held only
        // within each poll, which lets the thread that changes the box take it in between.
        ASSERT_TRUE(test::waitUntil([&] {
            const QMutexLocker guard(&state().lock);
            return state().nameBox.isEmpty() == !step.controlsShown;
        }));
    }
    // None of the keys in the table may step the show.
    EXPECT_EQ(shownIndex(), 0);
}

TEST_F(SlideShowTest, TheControlWindowsCellsStepPauseAndShowTheVolumeRow)
{
    openWithProxies();
    ASSERT_TRUE(startByButton());
    CtrlWindow *window = controls();
    ASSERT_TRUE(window->isVisible());
    // The order is that of the cells from left to right, since the index serves as the column:
    // "stop" is at index 2 and its cell starts at x = 28 x 2 = 56.
    const char *const commands[] = {"stepback", "pause", "stop", "forward", "volume"};
    for (int column = 0; column < 5; ++column) {
        QAbstractButton *button = window->getButton(QLatin1String(commands[column]));
        ASSERT_TRUE(button) << commands[column];
        EXPECT_EQ(button->geometry(), QRect(28 * column, 0, 28, 28)) << commands[column];
        // A button that took the focus on a click would receive the key presses that are meant to
        // steer the show.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << commands[column];
        // The glyph reads on the black bar: light pixels in the middle of the cell.
        const QImage cell = button->grab().toImage();
        // Only the pixels from 6 to 21 in each direction are searched, which leaves out the edge
        // of the 28-pixel cell. One light pixel is enough to pass.
        int lightest = 0;
        for (int y = 6; y < 22; ++y) {
            for (int x = 6; x < 22; ++x)
                lightest = std::max(lightest, QColor(cell.pixel(x, y)).lightness());
        }
        EXPECT_GE(lightest, 180) << commands[column];
    }
    const QRect screen = m_show->geometry();
    // The control window is centred from left to right and lies wholly in the lower half of the
    // screen.
    EXPECT_EQ(window->geometry().center().x(), screen.center().x());
    EXPECT_GT(window->geometry().top(), screen.center().y());

    click(window->getButton(QStringLiteral("forward")));
    settleAndPaint();
    expectCutTo(1);
    click(window->getButton(QStringLiteral("stepback")));
    settleAndPaint();
    expectCutTo(0);
    click(window->getButton(QStringLiteral("pause")));
    settleAndPaint();
    EXPECT_TRUE(m_show->isPaused());
    EXPECT_TRUE(state().paused.load());
    click(window->getButton(QStringLiteral("volume")));
    EXPECT_TRUE(window->getVolumeSlider()->isVisible());
    QAbstractButton *mute = window->getButton(QStringLiteral("mute"));
    ASSERT_TRUE(mute->isVisible());
    EXPECT_EQ(mute->text(), QStringLiteral("Mute"));
    // The volume row lies under the cells, from y = 28 to 56. The slider leaves the first column
    // free and spans four, so it ends where the mute button begins: 28 + 4 x 28 = 140 = 28 x 5.
    const QRect slider = window->getVolumeSlider()->geometry();
    EXPECT_EQ(slider.left(), 28);
    EXPECT_EQ(slider.width(), 4 * 28);
    EXPECT_GE(slider.top(), 28);
    EXPECT_LE(slider.bottom(), 2 * 28);
    EXPECT_EQ(mute->geometry().left(), 28 * 5);
    // The handle reads on the black bar: light grey pixels beside the groove's blue.
    const QImage volume = window->getVolumeSlider()->grab().toImage();
    int greyPixels = 0;
    for (int y = 0; y < volume.height(); ++y) {
        for (int x = 0; x < volume.width(); ++x) {
            const QColor pixel(volume.pixel(x, y));
            // The lightness limit leaves out the black bar and the saturation limit leaves out the
            // blue groove, so what is counted is the handle.
            if (pixel.lightness() >= 150 && pixel.hslSaturation() < 40)
                ++greyPixels;
        }
    }
    EXPECT_GE(greyPixels, 20);
    click(mute);
    EXPECT_TRUE(m_show->isMusicMuted());
    EXPECT_TRUE(mute->isChecked());
}

TEST_F(SlideShowTest, NoWidgetIsTouchedOffTheGuiThreadInAShowWithFadesAndMovement)
{
    setPref("slide-show-fade", "move-and-fade");
    setPref("slide-show-time", "1");
    openWithProxies();
    // The counter is static and may already stand above zero, so the test compares it with its
    // value before the show.
    const int violations = GuiThreadCheck::violationCount();
    QtThreadWarnings warnings;
    ASSERT_TRUE(startByButton());
    // At most 200 steps of 100 ms make 20 seconds, far more than three slides of one second and
    // their fades need. The loop ends early because m_show turns null when the show is deleted.
    for (int step = 0; step < 200 && m_show; ++step)
        advance(100);
    EXPECT_TRUE(waitForShowGone());
    EXPECT_EQ(GuiThreadCheck::violationCount(), violations);
    EXPECT_EQ(warnings.seen(), 0);
}

TEST_F(SlideShowTest, StopDuringATransitionReturnsAtOnceAndFreesTheRastersAfterTheThreads)
{
    setPref("slide-show-fade", "move-and-fade");
    openWithProxies();
    ASSERT_TRUE(startByButton());
    // The fade starts at 3000 ms, and three frame intervals later it is well under way, so the
    // stop comes while frames are being shown.
    advance(3000 + 3 * SlideShowState::FRAME_INTERVAL_MS);
    ASSERT_TRUE(state().transitioning.load());
    ASSERT_GT(shownFrame(), 0);
    // This shared pointer keeps the state alive after the window is gone, so that the release of
    // its images can still be checked.
    const std::shared_ptr<SlideShowState> kept = m_show->getState();
    pressKey(m_show, Qt::Key_S);
    EXPECT_FALSE(m_show->isVisible());
    // Threads may still be reading the images right after the stop, so nothing may be freed yet.
    // The release has to come after the last thread has ended, which the 0 from threadsAtRelease()
    // below confirms.
    EXPECT_FALSE(kept->rastersReleased());
    EXPECT_TRUE(waitForShowGone());
    EXPECT_TRUE(kept->rastersReleased());
    EXPECT_EQ(kept->threadsAtRelease(), 0);
    const QMutexLocker guard(&kept->lock);
    EXPECT_TRUE(kept->transImages.empty());
    EXPECT_TRUE(kept->currentImage.isNull());
    EXPECT_TRUE(kept->nextImage.isNull());
}

// The program's own clock: a show of three short slides with fades and movement runs to its end.
TEST_F(SlideShowTest, OnTheRealClockAShowWithFadesAndMovementRunsToItsEnd)
{
    // With no clock given, the show runs on a real one. This has to come before the start, because
    // the show's state holds on to its clock.
    SlideShow::setClockForShows(nullptr);
    setPref("slide-show-fade", "move-and-fade");
    // Zero seconds gives the shortest slide time, 100 ms, which keeps this test quick in real
    // time.
    setPref("slide-show-time", "0");
    openWithProxies();
    QWidget *button = panel()->findChild<QWidget *>(QStringLiteral("slideshow"));
    ASSERT_TRUE(button);
    click(button);
    m_show = shownSlideShow();
    ASSERT_TRUE(m_show);
    const std::shared_ptr<SlideShowState> kept = m_show->getState();
    EXPECT_FALSE(kept->clock->isManual());
    // The 30000 ms are only a limit for a show that hangs; the wait ends as soon as the window is
    // deleted.
    ASSERT_TRUE(test::waitUntil([&] { return m_show.isNull(); }, 30000));
    // The show thread closes the window on its way out and ends a moment later.
    EXPECT_TRUE(test::waitUntil([&] { return kept->clock->threadCount() == 0; }))
        << kept->clock->threadCount() << " threads still run";
    EXPECT_TRUE(kept->rastersReleased());
    const QMutexLocker guard(&kept->lock);
    // Index 2 is the third and last slide, so the show ended by running out of slides and not
    // earlier.
    EXPECT_EQ(kept->index, 2);
}

} // namespace
} // namespace orvella::test
