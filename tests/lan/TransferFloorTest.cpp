/*
 * Checks that a transfer must bring a set number of bytes within a time window, on a clock moved
 * by hand so that no test has to sleep. The tests advance the clock, report bytes through moved()
 * and then read isMissed() or the time left to the deadline. Reaching the floor opens a full new
 * window at that moment, while a window that ran out stays missed.
 */
#include "lan/TransferFloor.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

using namespace std::chrono_literals;

// A floor of 16 KB in 10 s on a clock the test moves.
class TransferFloorTest : public ::testing::Test
{
protected:
    void advance(std::chrono::milliseconds by) { m_now += by; }
    qint64 remainingMs() const { return floor.deadline().remainingTime(); }

    std::chrono::steady_clock::time_point m_now{}; // before the floor, which reads it when made
    TransferFloor floor{16 * 1024, 10s, [this] {
                            return m_now;
                        }};
};

TEST_F(TransferFloorTest, ATransferThatKeepsMovingPassesWindowAfterWindow)
{
    // 16 KB every 9 s, for longer than ten windows.
    for (int window = 0; window < 12; ++window) {
        advance(9s);
        EXPECT_FALSE(floor.isMissed()) << window;
        floor.moved(16 * 1024);
        EXPECT_EQ(remainingMs(), 10000) << "the next window starts when the floor was reached";
    }
}

TEST_F(TransferFloorTest, ATrickleIsMissedWithinOneWindowHoweverItGoesOn)
{
    for (int second = 1; second < 10; ++second) {
        advance(1s);
        floor.moved(100);
        EXPECT_FALSE(floor.isMissed()) << second;
        EXPECT_EQ(remainingMs(), 10000 - second * 1000);
    }
    advance(1s);
    EXPECT_TRUE(floor.isMissed());
    EXPECT_EQ(remainingMs(), 0);
    floor.moved(16 * 1024);
    EXPECT_TRUE(floor.isMissed()) << "bytes after the window's end do not open another";
}

TEST_F(TransferFloorTest, BytesInPiecesCountTogether)
{
    // 8192 and 8191 bytes make 16383, one short of the floor, so at 6 s the first window still
    // runs with 4000 ms left. The last byte completes 16384 and opens a window of 10000 ms.
    advance(3s);
    floor.moved(8 * 1024);
    advance(3s);
    floor.moved(8 * 1024 - 1);
    EXPECT_EQ(remainingMs(), 4000);
    floor.moved(1);
    EXPECT_EQ(remainingMs(), 10000);
}

} // namespace
} // namespace orvella
