#include "lighttable/audio/AudioLineBuffer.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <thread>

namespace orvella {
namespace {

QByteArray readUpTo(AudioLineBuffer &buffer, qint64 maxSize)
{
    QByteArray bytes(maxSize, '\0');
    bytes.resize(buffer.read(bytes.data(), maxSize));
    return bytes;
}

TEST(AudioLineBufferTest, ReadsGiveWholeFramesInTheOrderWritten)
{
    // Frames of 4 bytes in a ring of 12 that wraps.
    AudioLineBuffer buffer(10, 4);
    EXPECT_EQ(buffer.write("abcdefghij", 10), 10);
    const struct
    {
        qint64 asked;
        const char *given;
    } reads[] = {{3, ""}, {6, "abcd"}, {100, "efgh"}};
    for (const auto &read : reads) {
        SCOPED_TRACE(read.asked);
        EXPECT_EQ(readUpTo(buffer, read.asked), QByteArray(read.given));
    }
    // The two bytes of a frame not yet whole wait for the rest, across the ring's end.
    EXPECT_EQ(buffer.write("klmnopqrst", 10), 10);
    EXPECT_EQ(buffer.size(), 12);
    EXPECT_EQ(readUpTo(buffer, 100), QByteArray("ijklmnopqrst"));
    EXPECT_EQ(buffer.size(), 0);
}

TEST(AudioLineBufferTest, AWriteWaitsWhileFullUntilAReadMakesRoom)
{
    AudioLineBuffer buffer(4, 2);
    qint64 written = 0;
    std::thread writer([&] { written = buffer.write("abcdef", 6); });
    // The writer can finish only once the reader has taken at least the first frame.
    QByteArray taken;
    while (taken.size() < 6)
        taken += readUpTo(buffer, 2);
    writer.join();
    EXPECT_EQ(written, 6);
    EXPECT_EQ(taken, QByteArray("abcdef"));
}

TEST(AudioLineBufferTest, AnInterruptReleasesABlockedWriteAndEveryLaterOne)
{
    AudioLineBuffer buffer(4, 2);
    qint64 written = 0;
    std::thread writer([&] { written = buffer.write("abcdef", 6); });
    // The writer holds with the ring full.
    const QDeadlineTimer deadline(10000);
    while (buffer.size() < 4 && !deadline.hasExpired())
        std::this_thread::yield();
    EXPECT_FALSE(buffer.waitUntilEmpty(10));
    buffer.interrupt();
    writer.join();
    EXPECT_EQ(written, 4);
    EXPECT_TRUE(buffer.isInterrupted());
    EXPECT_EQ(buffer.write("gh", 2), 0);
}

} // namespace
} // namespace orvella
