/*
 * Drives the player on its real thread against a line that records calls, gains and bytes instead
 * of making sound. Most tests hold the player at a known point by giving the line room for a
 * single block, then change volume, mute, pause or stop and compare the recorded calls. The others
 * let whole lists run and check what each opened line received. Since the player works on another
 * thread, tests wait for a condition or for its end before they read the records.
 */
#include "lighttable/audio/Mp3Player.h"

#include "support/LogCapture.h"
#include "support/NullAudioLine.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/WavFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <iostream>

namespace orvella {
namespace {

using test::NullAudioLine;
using test::NullLineRecord;
using Records = std::vector<NullLineRecord>;

// An upper limit in milliseconds for a player to end; a test that passes normally waits far less.
constexpr int kPlayerEndsMs = 5000;
constexpr int kBlock = 4096;

// A short tone: 3 blocks of the player's size, mono 16-bit at 8 kHz.
const QByteArray &toneSamples()
{
    // The count is in samples of 2 bytes: 3 * 4096 / 2 = 6144 samples, which make 12288 bytes or
    // exactly 3 blocks.
    static const QByteArray samples = test::sineTone16(8000, 1, 3 * kBlock / 2, 440.0, 8000);
    return samples;
}

// Looks at the latest line alone; with no line opened yet the answer is false, so it can be polled
// from the start.
bool hasCall(const Records &records, const QString &call)
{
    return !records.empty() && records.back().calls.contains(call);
}

// Owns the player of startHeldPlayer(), so a test may return while it is still held and leave the
// ending to TearDown().
class Mp3PlayerTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        test::TempHomeTest::SetUp();
        NullAudioLine::reset();
    }

    // The player goes first, as its thread may still be using the line whose records are cleared
    // next. install() puts the recording line back after a test that chose the failing one.
    void TearDown() override
    {
        m_player.reset();
        NullAudioLine::install();
        NullAudioLine::reset();
        test::TempHomeTest::TearDown();
    }

    QString writeTone(const QString &name)
    {
        return writeFile(name, test::wavFileBytes({8000, 1, 16, 1, false, {}}, toneSamples()));
    }

    // A looping player of one tone whose line takes one block at a time: it holds on its second
    // block until the test drains the line.
    Mp3Player &startHeldPlayer()
    {
        // The capacity has to be set before play(), or the player could write the whole tone
        // before the limit applies.
        NullAudioLine::setCapacity(kBlock);
        m_player = std::make_unique<Mp3Player>();
        m_player->addMp3File(writeTone("tone.wav"));
        m_player->setLoop(true);
        m_player->play();
        // Waiting for the start call and a full block together makes the state steady: 4096 of
        // 12288 bytes are on the line and the next write has no room. Changes made by the test
        // from here on cannot race with the end of the file.
        EXPECT_TRUE(NullAudioLine::waitUntil([](const Records &records) {
            return hasCall(records, "start") && records.back().pending == kBlock;
        }));
        return *m_player;
    }

    // Gives the gains of the latest line in the order they were set, or an empty list when no line
    // was opened. Callers that take back() need a held player, whose line already has its first
    // gain.
    static QList<float> gains()
    {
        const Records records = NullAudioLine::records();
        return records.empty() ? QList<float>() : records.back().gains;
    }

    std::unique_ptr<Mp3Player> m_player;
};

// The expected gains follow volume / 2 - 50 in whole numbers: 99 gives 49 - 50 = -1, and 1 gives 0
// - 50 = -50, the same as 0. Volumes outside 0 to 100 are limited for the gain, so 150 sounds like
// 100, yet getVolume() still answers the number that was set.
TEST_F(Mp3PlayerTest, TheVolumeReachesTheLineAsAMasterGainInDecibels)
{
    Mp3Player &player = startHeldPlayer();
    // The stored volume, 100 until set, is applied when the line opens.
    EXPECT_EQ(gains(), QList<float>{0.0F});
    const struct
    {
        int volume;
        float decibels;
    } cases[]
        = {{100, 0.0F}, {99, -1.0F}, {50, -25.0F}, {1, -50.0F}, {0, -50.0F}, {150, 0.0F}, {-20, -50.0F}};
    for (const auto &volumeCase : cases) {
        SCOPED_TRACE(volumeCase.volume);
        player.setVolume(volumeCase.volume);
        EXPECT_EQ(player.getVolume(), volumeCase.volume);
        EXPECT_EQ(gains().back(), volumeCase.decibels);
    }
    player.stopPlay();
    EXPECT_TRUE(player.wait(kPlayerEndsMs));
}

// mute() switches the state and answers the new one. A volume set while muted is stored and sends
// the quietest gain again, which is why -50 stands twice in the list; unmuting then applies 80 as
// 80 / 2 - 50 = -10.
TEST_F(Mp3PlayerTest, MutingGivesTheQuietestGainAndUnmutingRestoresTheVolume)
{
    Mp3Player &player = startHeldPlayer();
    player.setVolume(60);
    EXPECT_TRUE(player.mute());
    EXPECT_TRUE(player.isPlayerMuted());
    EXPECT_EQ(gains().back(), -50.0F);
    player.setVolume(80);
    EXPECT_EQ(gains().back(), -50.0F);
    EXPECT_FALSE(player.mute());
    EXPECT_EQ(gains().back(), -10.0F);
    EXPECT_EQ(gains(), (QList<float>{0.0F, -20.0F, -50.0F, -50.0F, -10.0F}));
}

// The volume 30 set during the pause does not reach the line, and resuming does not send it later.
// The two mute() calls cancel each other, so the player is unmuted again when 40 arrives as -30.
TEST_F(Mp3PlayerTest, AChangeWhilePausedReachesTheLineOnlyWithTheNextChangeWhilePlaying)
{
    Mp3Player &player = startHeldPlayer();
    player.setVolume(60);
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(NullAudioLine::records().back().calls, (QStringList{"start", "stop"}));
    player.setVolume(30);
    player.mute();
    player.mute();
    EXPECT_EQ(gains(), (QList<float>{0.0F, -20.0F}));
    player.pause();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(gains(), (QList<float>{0.0F, -20.0F}));
    player.setVolume(40);
    EXPECT_EQ(gains(), (QList<float>{0.0F, -20.0F, -30.0F}));
}

// The new volume is stored while paused and read when the next line opens: 30 / 2 - 50 = -35. The
// first line keeps its single opening gain.
TEST_F(Mp3PlayerTest, AChangeWhilePausedReachesTheNextFilesLine)
{
    Mp3Player &player = startHeldPlayer();
    player.pause();
    player.setVolume(30);
    player.pause();
    // Played to its end, the tone starts again on a new line at the stored volume.
    ASSERT_TRUE(NullAudioLine::drainUntil(
        [](const Records &records) { return records.size() >= 2 && !records.back().gains.isEmpty(); }));
    // Index 1 names the second line itself, as the looping player may have opened more by now.
    EXPECT_EQ(NullAudioLine::records().at(1).gains.first(), -35.0F);
    EXPECT_EQ(NullAudioLine::records().at(0).gains, (QList<float>{0.0F}));
}

// The second "start" is the resume that stopPlay() makes before it interrupts the line. The line
// is not drained here, so the interrupt has to release the blocked write for the player to end,
// and a single record shows that the loop did not begin another round.
TEST_F(Mp3PlayerTest, StoppingAPausedPlayerResumesTheLineAndEndsWithinABlock)
{
    Mp3Player &player = startHeldPlayer();
    player.pause();
    player.stopPlay();
    EXPECT_TRUE(player.wait(kPlayerEndsMs));
    EXPECT_FALSE(player.isAlive());
    EXPECT_EQ(NullAudioLine::records().size(), 1U);
    EXPECT_EQ(NullAudioLine::records().back().calls,
              (QStringList{"start", "stop", "start", "interrupt", "stop", "close"}));
    EXPECT_EQ(player.GetCurrentSongName(), QString());
}

// Differs from stopPlay() in the missing second "start": the line goes from paused straight to
// interrupt, stop and close.
TEST_F(Mp3PlayerTest, TerminatingAPausedPlayerEndsItWithoutResumingTheLine)
{
    Mp3Player &player = startHeldPlayer();
    player.pause();
    player.terminatePlayer();
    EXPECT_TRUE(player.wait(kPlayerEndsMs));
    EXPECT_EQ(NullAudioLine::records().back().calls,
              (QStringList{"start", "stop", "interrupt", "stop", "close"}));
}

// No capacity is set, so the player runs through the tone without being drained.
TEST_F(Mp3PlayerTest, OneLoopedFilePlaysAgainAndAgainUntilStopped)
{
    auto player = std::make_unique<Mp3Player>();
    const QString tone = writeTone("tone.wav");
    player->addMp3File(tone);
    player->setLoop(true);
    player->play();
    ASSERT_TRUE(NullAudioLine::waitUntil([](const Records &records) { return records.size() >= 3; }));
    EXPECT_TRUE(player->isAlive());
    player->stopPlay();
    ASSERT_TRUE(player->wait(kPlayerEndsMs));
    const Records records = NullAudioLine::records();
    // The last record is left out because stopPlay() may have cut it short. The earlier ones must
    // hold the full tone and end without an interrupt.
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].format, (AudioFormat{8000, 1}));
        EXPECT_EQ(records[i].bytes, toneSamples());
        EXPECT_EQ(records[i].calls, (QStringList{"start", "stop", "close"}));
    }
}

// Each file is one frame long, 2 bytes in mono and 4 in stereo, and has its own format, so swapped
// or merged files would show at once. The lengths are passed explicitly because the data contains
// zero bytes.
TEST_F(Mp3PlayerTest, WithoutLoopTheListPlaysOnceInOrder)
{
    Mp3Player player;
    const QString first
        = writeFile("first.wav", test::wavFileBytes({8000, 1, 16, 1, false, {}}, QByteArray("\x01\x00", 2)));
    const QString second = writeFile(
        "second.wav", test::wavFileBytes({11025, 2, 16, 1, false, {}}, QByteArray("\x02\x00\x03\x00", 4)));
    player.addMp3File(first);
    player.addMp3File(second);
    player.play();
    ASSERT_TRUE(player.wait(kPlayerEndsMs));
    const Records records = NullAudioLine::records();
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[0].format, (AudioFormat{8000, 1}));
    EXPECT_EQ(records[0].bytes, QByteArray("\x01\x00", 2));
    EXPECT_EQ(records[1].format, (AudioFormat{11025, 2}));
    EXPECT_EQ(records[1].bytes, QByteArray("\x02\x00\x03\x00", 4));
}

// The text file has a music name, so it is accepted into the list and fails when it is played. A
// single record shows that no line was opened for it.
TEST_F(Mp3PlayerTest, AFileThatFailsIsLoggedAndTheNextFilePlays)
{
    Mp3Player player;
    const QString text = writeFile("notes.mp3", "not music\n");
    player.addMp3File(text);
    player.addMp3File(writeTone("tone.wav"));
    test::LogCapture errors(std::cerr);
    player.play();
    ASSERT_TRUE(player.wait(kPlayerEndsMs));
    EXPECT_EQ(NullAudioLine::records().size(), 1U);
    EXPECT_EQ(NullAudioLine::records().at(0).bytes, toneSamples());
    EXPECT_NE(errors.text().find(text.toStdString()), std::string::npos) << errors.text();
}

// Looping is on, yet a pass in which every file fails must end the player, or it would spin and
// fill the log. Two files give exactly two lines; a second pass would bring four.
TEST_F(Mp3PlayerTest, AListWhoseFilesAllFailEndsAfterOnePass)
{
    const struct
    {
        const char *name;
        // True makes the files good and the line unavailable; false leaves the line and makes the
        // files bad. The failing line stays installed until TearDown(), so this case has to come
        // last in the table.
        bool failingLine;
    } cases[] = {{"unreadable files", false}, {"no output line", true}};
    for (const auto &failCase : cases) {
        SCOPED_TRACE(failCase.name);
        if (failCase.failingLine)
            NullAudioLine::installFailing();
        Mp3Player player;
        const QString first = failCase.failingLine ? writeTone("a.wav") : writeFile("a.mp3", "text\n");
        const QString second = failCase.failingLine ? writeTone("b.wav") : pathInHome("missing.wav");
        player.addMp3File(first);
        player.addMp3File(second);
        player.setLoop(true);
        test::LogCapture errors(std::cerr);
        player.play();
        ASSERT_TRUE(player.wait(kPlayerEndsMs));
        const QStringList lines = QString::fromStdString(errors.text()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << errors.text();
        EXPECT_TRUE(lines.at(0).contains(first));
        EXPECT_TRUE(lines.at(1).contains(second));
        if (failCase.failingLine) {
            EXPECT_TRUE(lines.at(0).contains("no output line")) << lines.at(0).toStdString();
        }
        EXPECT_TRUE(NullAudioLine::records().empty());
        // The log has the failures; the photographer is not told.
        QCoreApplication::processEvents();
        EXPECT_EQ(test::ScriptedUser::current().shownCount(), 0U);
    }
}

// With an empty list the thread starts and ends by itself. wasStarted() stays true afterwards, and
// isAlive() tells that the thread is gone.
TEST_F(Mp3PlayerTest, ResumingAPlayerWithoutFilesStartsItAndItEnds)
{
    Mp3Player player;
    EXPECT_FALSE(player.wasStarted());
    player.play();
    EXPECT_TRUE(player.wasStarted());
    ASSERT_TRUE(player.wait(kPlayerEndsMs));
    EXPECT_FALSE(player.isAlive());
    // An ended player is not started again.
    player.addMp3File(writeTone("tone.wav"));
    player.play();
    EXPECT_FALSE(player.isAlive());
    EXPECT_TRUE(NullAudioLine::records().empty());
}

// With no line open there is nothing to stop, so pause() has to return without one; a volume set
// in this state is still stored.
TEST_F(Mp3PlayerTest, PausingWithoutALineChangesNothing)
{
    Mp3Player player;
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    player.setVolume(20);
    EXPECT_EQ(player.getVolume(), 20);
}

// The name is looked up in the list at each call. Deleting the sole entry gives an empty name even
// while the line still holds a block of that file.
TEST_F(Mp3PlayerTest, TheCurrentSongIsTheOneAtTheIndex)
{
    Mp3Player &player = startHeldPlayer();
    EXPECT_EQ(player.GetCurrentSongName(), pathInHome("tone.wav"));
    player.deleteMp3File(pathInHome("tone.wav"));
    EXPECT_EQ(player.GetCurrentSongName(), QString());
}

} // namespace
} // namespace orvella
