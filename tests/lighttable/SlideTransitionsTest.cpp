/*
 * Checks the arithmetic behind slide changes without opening a window: alpha tables, set-up delay,
 * movement steps, default zoom and the placing of half-size frames. Most tests feed tables of
 * inputs to static functions of SlideShowState. The last one runs a TransitionSetupThread on a
 * manual clock: it puts a plain slide into the shared state, launches the thread, moves the clock
 * until the thread ends, and then reads the finished frames from that state under its lock.
 */
#include "base/WaitClock.h"
#include "lighttable/SlideShowState.h"
#include "lighttable/TransitionSetupThread.h"

#include "support/EventWait.h"

#include <QMutexLocker>

#include <gtest/gtest.h>

#include <set>

namespace orvella {
namespace {

TEST(SlideTransitionsTest, TheAlphaTablesFadeInFromAQuarterAndOutWithAQuickDrop)
{
    // The steps of 0.05 lead only to 0.90 at frame 13; the last frame then jumps by 0.10 to full
    // strength.
    const float fadeIn[] = {0.25f,
                            0.30f,
                            0.35f,
                            0.40f,
                            0.45f,
                            0.50f,
                            0.55f,
                            0.60f,
                            0.65f,
                            0.70f,
                            0.75f,
                            0.80f,
                            0.85f,
                            0.90f,
                            1.00f};
    // The steps of 0.05 stop at 0.40 in frame 12, then come 0.15 and 0. The two tables do not add
    // up to 1: frame 0 has 0.25 and 1.00.
    const float fadeOut[] = {1.00f,
                             0.95f,
                             0.90f,
                             0.85f,
                             0.80f,
                             0.75f,
                             0.70f,
                             0.65f,
                             0.60f,
                             0.55f,
                             0.50f,
                             0.45f,
                             0.40f,
                             0.15f,
                             0.00f};
    const auto in = SlideShowState::fadeInTable();
    const auto out = SlideShowState::fadeOutTable();
    for (int frame = 0; frame < SlideShowState::FRAME_COUNT; ++frame) {
        // Built by adding steps of 0.05 in single precision, so the values carry its rounding.
        EXPECT_NEAR(in[frame], fadeIn[frame], 1e-6) << frame;
        EXPECT_NEAR(out[frame], fadeOut[frame], 1e-6) << frame;
    }
    // The ends are compared exactly: at 1 and 0 the last frame holds the next slide alone, with no
    // trace of the old one.
    EXPECT_EQ(in[14], 1.0f);
    EXPECT_EQ(out[14], 0.0f);
}

TEST(SlideTransitionsTest, TheSetUpSleepsAHundredAndTwentiethOfTheSlideTime)
{
    // The division drops the remainder: 119 / 120 gives 0, 2000 / 120 = 16.7 gives 16, and 3000 /
    // 120 gives 25. A slide time under 120 ms therefore means no sleep at all.
    const std::pair<int, int> cases[] = {{100, 0}, {119, 0}, {120, 1}, {2000, 16}, {3000, 25}};
    for (const auto &[slideTime, delay] : cases)
        EXPECT_EQ(SlideShowState::frameDelay(slideTime), delay) << slideTime;
}

TEST(SlideTransitionsTest, EachMovementKindTakesItsStepAtItsInterval)
{
    struct Case
    {
        int kind;
        QPoint centre;
        double zoom;
        int interval;
        int stepsIn3000;
    };
    // Kinds 0 to 3 shift the centre by one pixel, and kinds 4 and 5 change the zoom by 0.0015 and
    // leave the centre alone. Kind -1 moves nothing but still counts at the 40 ms interval. The
    // predicted steps fill only about two thirds of the slide time: 49 x 40 = 1960 ms and 33 x 60
    // = 1980 ms out of 3000.
    const Case cases[] = {
        {0, {99, 50}, 1.0, 40, 49},
        {1, {101, 50}, 1.0, 40, 49},
        {2, {100, 49}, 1.0, 40, 49},
        {3, {100, 51}, 1.0, 40, 49},
        {4, {100, 50}, 1.0015, 60, 33},
        {5, {100, 50}, 0.9985, 60, 33},
        {-1, {100, 50}, 1.0, 40, 49},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // moveCenter() changes the centre in place and returns the new zoom, so every row needs a
        // fresh point.
        QPoint centre(100, 50);
        EXPECT_DOUBLE_EQ(SlideShowState::moveCenter(1.0, centre, c.kind), c.zoom);
        EXPECT_EQ(centre, c.centre);
        EXPECT_EQ(SlideShowState::stepInterval(c.kind), c.interval);
        EXPECT_EQ(SlideShowState::predictedSteps(3000, c.kind), c.stepsIn3000);
    }
}

TEST(SlideTransitionsTest, TheDefaultZoomFitsTheScreenOnlyWhenAskedOrNeeded)
{
    struct Case
    {
        QSize image;
        bool fit;
        double zoom;
    };
    // On the 1000 x 800 screen the smaller ratio decides: 2000 x 1000 gives 0.5 and 0.8, so 0.5,
    // whether fitting is asked for or not. Without fitting, an image that has room keeps 1.0 and
    // is not enlarged. A size with no image in it gives 1.0 too.
    const Case cases[] = {
        {{500, 400}, true, 2.0},
        {{500, 400}, false, 1.0},
        {{2000, 1000}, true, 0.5},
        {{2000, 1000}, false, 0.5},
        {{1000, 800}, false, 1.0},
        {{}, true, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.image.width()) + (c.fit ? " fit" : ""));
        EXPECT_DOUBLE_EQ(SlideShowState::getDefaultZoom(c.image, QSize(1000, 800), c.fit), c.zoom);
    }
}

// The rows agree with one rule for each axis: the screen centre, less the remainder of the
// top-left position divided by 2, plus 2 if the slide's side is odd. For 801 x 601 around (960,
// 541) the top-left is (560, 241), so x = 960 - 0 + 2 = 962 and y = 540 - 1 + 2 = 541. For -39 the
// remainder is -1, which gives 961.
TEST(SlideTransitionsTest, TheDoubledFramesLineUpWithOddPixelPositions)
{
    struct Case
    {
        QSize next;
        QPoint current;
        QPoint centre;
    };
    // The top-left of the next slide around the current centre decides: odd positions move it.
    const Case cases[] = {
        {{800, 600}, {960, 540}, {960, 540}},   // (560, 240)
        {{800, 600}, {961, 540}, {959, 540}},   // (561, 240)
        {{801, 600}, {961, 540}, {961, 540}},   // (561, 240), odd width
        {{801, 601}, {960, 541}, {962, 541}},   // (560, 241)
        {{2000, 1200}, {960, 540}, {960, 540}}, // (-40, -60)
        {{2000, 1200}, {961, 540}, {961, 540}}, // (-39, -60): the remainder keeps its sign
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.current.x()) + "," + std::to_string(c.next.width()));
        EXPECT_EQ(SlideShowState::transitionCentre(QPoint(960, 540), c.next, c.current), c.centre);
    }
}

TEST(SlideTransitionsTest, TheMovementSourceIsSeededAndStaysStillOutsideMoveMode)
{
    SlideShowSettings moving;
    moving.fade = QStringLiteral("move-and-fade");
    SlideShowSettings fading;
    fading.fade = QStringLiteral("fade-next-image");
    const auto clock = std::make_shared<WaitClock>(WaitClock::Kind::Manual);
    // The first two states share the seed 11 and must pick the same moves in the same order; the
    // third has the same seed but another fade mode.
    SlideShowState first({}, moving, QSize(100, 100), nullptr, clock, 11);
    SlideShowState second({}, moving, QSize(100, 100), nullptr, clock, 11);
    SlideShowState still({}, fading, QSize(100, 100), nullptr, clock, 11);
    std::set<int> kinds;
    for (int pick = 0; pick < 200; ++pick) {
        const int kind = first.getNextMove();
        EXPECT_EQ(second.getNextMove(), kind);
        EXPECT_EQ(still.getNextMove(), -1);
        kinds.insert(kind);
    }
    // In 200 picks each of the six kinds should turn up, and with a fixed seed the result does not
    // change from run to run.
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

// At the last slide the set-up has no next one: the frames fade the slide out on black.
TEST(SlideTransitionsTest, AtTheLastImageTheHalfSizeFramesFadeToBlack)
{
    SlideShowSettings settings;
    settings.fade = QStringLiteral("fade-next-image");
    const auto clock = std::make_shared<WaitClock>(WaitClock::Kind::Manual);
    const auto show = std::make_shared<SlideShowState>(
        std::vector<SlideShowState::ImagePtr>{nullptr}, settings, QSize(1920, 1080), nullptr, clock, 1);
    show->setupAlphas();
    const QColor colour(200, 100, 50);
    {
        const QMutexLocker guard(&show->lock);
        show->currentImage = QImage(400, 300, QImage::Format_RGB32);
        show->currentImage.fill(colour);
    }
    show->fading = true;
    const auto setup = std::make_shared<TransitionSetupThread>(show, -1, -1);
    setup->launch();
    // Each turn lets one sleep of the set-up pass. The limit of 100 turns keeps a thread that
    // never ends from blocking the test, and the check after the loop reports it.
    for (int step = 0; step < 100 && !setup->hasEnded(); ++step)
        ASSERT_TRUE(clock->advance(SlideShowState::frameDelay(settings.slideTimeMs)));
    ASSERT_TRUE(setup->hasEnded());
    // The task lets go of itself on the GUI thread once its thread has posted its end: a test that
    // returned before that would leave the thread running past the application.
    ASSERT_TRUE(test::waitUntil([&setup] { return setup.use_count() == 1; }));

    const QMutexLocker guard(&show->lock);
    ASSERT_EQ(show->transImages.size(), std::size_t(SlideShowState::FRAME_COUNT));
    // The frames are meant for index 1, one past the only slide at index 0. There is no picture
    // there, so nextImage stays null.
    EXPECT_EQ(show->framesForIndex, 1);
    EXPECT_TRUE(show->nextImage.isNull());
    const auto fadeOut = SlideShowState::fadeOutTable();
    for (int frame = 0; frame < SlideShowState::FRAME_COUNT; ++frame) {
        SCOPED_TRACE(frame);
        const QImage &image = show->transImages[frame];
        EXPECT_EQ(image.size(), QSize(960, 540));
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
        const QColor middle = image.pixelColor(480, 270);
        // In frame 13, for example, the alpha is 0.15, so (200, 100, 50) becomes about (30, 15,
        // 7.5). The tolerance of 2 takes up the rounding.
        EXPECT_NEAR(middle.red(), colour.red() * fadeOut[frame], 2);
        EXPECT_NEAR(middle.green(), colour.green() * fadeOut[frame], 2);
        EXPECT_NEAR(middle.blue(), colour.blue() * fadeOut[frame], 2);
        // The half-size slide spans 200 x 150 around the frame's centre.
        EXPECT_EQ(image.pixelColor(379, 270), QColor(Qt::black));
        // The slide begins at x = 480 - 100 = 380, so column 379 is still background. In frame 14
        // the alpha is 0 and the slide itself is black.
        EXPECT_EQ(image.pixelColor(380, 270), frame == 14 ? QColor(Qt::black) : middle);
    }
}

} // namespace
} // namespace orvella
