/*
 * Runs real threads against WaitClock and checks when their sleeps end and which order they wake
 * in. A helper counts each thread in before it starts and out after its body, and joins them all
 * at the end of a block, so results are read after the threads have finished. Both tests call
 * settle() before they move time on or wake anyone.
 */
#include "base/WaitClock.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace orvella {
namespace {

// Threads counted by the clock, each running its body once.
class ClockThreads
{
public:
    explicit ClockThreads(WaitClock &clock)
        : m_clock(clock)
    {}
    ~ClockThreads()
    {
        for (const auto &thread : m_threads)
            thread->wait();
    }
    void start(std::function<void()> body)
    {
        // Counted here, on the caller's thread, so that a settle() right after start() already
        // knows of the thread even if it has not yet run.
        m_clock.threadStarting();
        m_threads.emplace_back(QThread::create([this, body = std::move(body)] {
            body();
            m_clock.threadEnded();
        }));
        m_threads.back()->start();
    }

private:
    WaitClock &m_clock;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

TEST(WaitClockTest, TheManualClockWakesSleepersAtTheirDeadlinesInTurn)
{
    WaitClock clock(WaitClock::Kind::Manual);
    std::mutex guard;
    std::vector<std::pair<int, qint64>> woken;
    {
        ClockThreads threads(clock);
        for (int sleeper : {1, 2}) {
            threads.start([&, sleeper] {
                for (int round = 0; round < 2; ++round) {
                    EXPECT_TRUE(clock.sleep(sleeper == 1 ? 30 : 50, [] { return false; }));
                    const std::lock_guard lock(guard);
                    woken.emplace_back(sleeper, clock.now());
                }
            });
        }
        ASSERT_TRUE(clock.settle());
        ASSERT_TRUE(clock.advance(29));
        EXPECT_TRUE(woken.empty());
        // 29 + 71 = 100, so one call passes the deadlines 30, 50, 60 and 100 and must stop at each
        // for now() to be recorded exactly.
        ASSERT_TRUE(clock.advance(71));
        EXPECT_EQ(clock.now(), 100);
        EXPECT_EQ(clock.threadCount(), 0);
    }
    const std::vector<std::pair<int, qint64>> expected{{1, 30}, {2, 50}, {1, 60}, {2, 100}};
    EXPECT_EQ(woken, expected);
}

TEST(WaitClockTest, OneWakeEndsEveryWaitWhoseConditionNowHolds)
{
    for (const WaitClock::Kind kind : {WaitClock::Kind::Manual, WaitClock::Kind::Real}) {
        SCOPED_TRACE(kind == WaitClock::Kind::Manual ? "manual" : "real");
        WaitClock clock(kind);
        std::atomic<bool> stop{false};
        std::atomic<int> early{0};
        {
            ClockThreads threads(clock);
            for (int sleeper = 0; sleeper < 3; ++sleeper) {
                threads.start([&] {
                    // sleep() returns false when its condition ended it before the time was up.
                    if (!clock.sleep(600000, [&] { return stop.load(); }))
                        ++early;
                });
            }
            threads.start([&] { clock.waitFor([&] { return stop.load(); }); });
            ASSERT_TRUE(clock.settle());
            stop = true;
            clock.wake();
        }
        EXPECT_EQ(early.load(), 3);
        EXPECT_LT(clock.now(), 600000);
    }
}

} // namespace
} // namespace orvella
