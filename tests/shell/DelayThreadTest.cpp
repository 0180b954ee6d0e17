/*
 * Checks a thread that waits for a delay and then runs an action once, with ways to call it off,
 * to start its wait anew and to hand the action to another object's thread. The tests share the
 * done flag with the thread and wait on it before they read the counters. Two of them step a
 * manual clock, so their times are exact; the others run on real time.
 */
#include "shell/DelayThread.h"

#include "base/WaitClock.h"

#include "support/EventWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace orvella {
namespace {

// Each call makes a new flag; test and thread hold it together, so it outlives whichever goes
// first.
DelayThread::MyBoolean delayThreadFlag()
{
    return std::make_shared<std::atomic<bool>>(false);
}

TEST(DelayThreadTest, RunsTheActionOnceAfterTheDelayAndSetsItsFlag)
{
    std::atomic<int> runs{0};
    QElapsedTimer clock;
    // Started before the thread, so the measured time can only be longer than the delay, which is
    // why the check has a lower bound alone.
    clock.start();
    std::atomic<qint64> ranAfter{-1};
    const DelayThread::MyBoolean done = delayThreadFlag();
    DelayThread thread(
        done,
        100,
        [&] {
            ranAfter = clock.elapsed();
            ++runs;
        },
        QStringLiteral("resize"));
    thread.start();

    ASSERT_TRUE(test::waitUntil([&] { return done->load(); }));
    EXPECT_EQ(runs, 1);
    EXPECT_GE(ranAfter, 100);
    EXPECT_EQ(thread.tag().toString(), "resize");
}

// Threads start at 0, 150, 300, 450 and 600 on the manual clock, and each has waited 150 of its
// 200 when the next event calls it off. The last is not called off, and the final step of 50 takes
// it to 800, where it runs.
TEST(DelayThreadTest, EventsInQuickSuccessionRunTheActionOnceAfterTheLast)
{
    // What a resized window does: every event calls off the last wait and starts a new one. The
    // manual clock keeps a busy machine from stretching the time between two events past the delay.
    WaitClock clock(WaitClock::Kind::Manual);
    std::atomic<int> runs{0};
    std::atomic<int> lastRun{-1};
    std::vector<std::unique_ptr<DelayThread>> threads;
    for (int event = 0; event < 5; ++event) {
        if (!threads.empty())
            threads.back()->destroy();
        // The event number is captured by value, so the last run tells which thread ran; by
        // reference it would be read after the loop had ended.
        threads.push_back(std::make_unique<DelayThread>(delayThreadFlag(), 200, [&, event] {
            lastRun = event;
            ++runs;
        }));
        // Set before the start, so that the whole wait is counted on the manual clock.
        threads.back()->setClock(&clock);
        threads.back()->start();
        ASSERT_TRUE(clock.advance(150));
    }
    EXPECT_EQ(runs, 0);

    ASSERT_TRUE(clock.advance(50));
    ASSERT_TRUE(test::waitUntil([&] { return threads.back()->done()->load(); }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(lastRun, 4);
    for (size_t i = 0; i + 1 < threads.size(); ++i)
        EXPECT_TRUE(threads[i]->isFinished()) << "destroy waits for the thread it called off";
}

TEST(DelayThreadTest, DestroyAfterTheActionRanReturnsAtOnce)
{
    const DelayThread::MyBoolean done = delayThreadFlag();
    DelayThread thread(done, 0, [] {});
    thread.start();
    ASSERT_TRUE(test::waitUntil([&] { return thread.isFinished(); }));

    QElapsedTimer clock;
    clock.start();
    thread.destroy();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(done->load());
}

TEST(DelayThreadTest, RestartMovesTheStartOnSoTheActionRunsOnceAfterTheLastRestart)
{
    // What a resized window does with one pending delay: every event moves its start time on.
    WaitClock clock(WaitClock::Kind::Manual);
    std::atomic<int> runs{0};
    std::atomic<qint64> ranAt{-1};
    const DelayThread::MyBoolean done = delayThreadFlag();
    // The restarts come at 100, 200, 300, 400 and 500, each before the 150 are up, so the action
    // is due at 500 + 150 = 650.
    DelayThread thread(done, 150, [&] {
        ranAt = clock.now();
        ++runs;
    });
    thread.setClock(&clock);
    thread.start();
    for (int event = 0; event < 5; ++event) {
        ASSERT_TRUE(clock.advance(100));
        thread.restart();
    }
    EXPECT_EQ(runs, 0);

    ASSERT_TRUE(clock.advance(150));
    ASSERT_TRUE(test::waitUntil([&] { return done->load(); }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranAt, 5 * 100 + 150) << "counted from the last restart";
    thread.restart();
    // The step of 200 is longer than the delay, so a wait wrongly begun by the restart would have
    // had time to end.
    ASSERT_TRUE(clock.advance(200));
    EXPECT_EQ(runs, 1) << "a restart after the action ran starts nothing";
}

TEST(DelayThreadTest, WithAnEventThreadTheActionRunsQueuedThereAndNotAfterItsObjectWent)
{
    struct Case
    {
        const char *name;
        bool contextGoes;
        int runs;
    };
    const Case cases[] = {{"the object stays", false, 1}, {"the object goes first", true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The object belongs to the test's thread, so an action queued to it can run only when
        // this thread processes events.
        auto context = std::make_unique<QObject>();
        std::atomic<int> runs{0};
        QThread *ranOn = nullptr;
        const DelayThread::MyBoolean done = delayThreadFlag();
        DelayThread thread(done, 0, [&] {
            ranOn = QThread::currentThread();
            ++runs;
        });
        thread.setEventThread(context.get());
        thread.start();
        // Without running events, so nothing queued runs before the object may go.
        QElapsedTimer deadline;
        deadline.start();
        while (!thread.isFinished() && deadline.elapsed() < 10000)
            QThread::msleep(1);
        ASSERT_TRUE(thread.isFinished());
        // Qt drops the calls still queued for an object when it is destroyed, so the action must
        // not run in this case.
        if (c.contextGoes)
            context.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, c.runs);
        // When the action did not run, the thread pointer is still null and there is nothing to
        // compare.
        if (c.runs) {
            EXPECT_EQ(ranOn, QThread::currentThread()) << "on the object's thread, not the delay's";
        }
    }
}

} // namespace
} // namespace orvella
