#include "shell/DelayThread.h"

#include "support/EventWait.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace orvella {
namespace {

DelayThread::MyBoolean delayThreadFlag()
{
    return std::make_shared<std::atomic<bool>>(false);
}

TEST(DelayThreadTest, RunsTheActionOnceAfterTheDelayAndSetsItsFlag)
{
    std::atomic<int> runs{0};
    QElapsedTimer clock;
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

    ASSERT_TRUE(test::waitUntil([&] { return done->load(); }, 10000));
    EXPECT_EQ(runs, 1);
    EXPECT_GE(ranAfter, 100);
    EXPECT_EQ(thread.tag().toString(), "resize");
}

TEST(DelayThreadTest, EventsInQuickSuccessionRunTheActionOnceAfterTheLast)
{
    // What a resized window does: every event calls off the last wait and starts a new one.
    std::atomic<int> runs{0};
    std::atomic<int> lastRun{-1};
    std::vector<std::unique_ptr<DelayThread>> threads;
    for (int event = 0; event < 5; ++event) {
        if (!threads.empty())
            threads.back()->destroy();
        threads.push_back(std::make_unique<DelayThread>(delayThreadFlag(), 200, [&, event] {
            lastRun = event;
            ++runs;
        }));
        threads.back()->start();
    }

    ASSERT_TRUE(test::waitUntil([&] { return threads.back()->done()->load(); }, 10000));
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
    ASSERT_TRUE(test::waitUntil([&] { return thread.isFinished(); }, 10000));

    QElapsedTimer clock;
    clock.start();
    thread.destroy();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(done->load());
}

} // namespace
} // namespace orvella
