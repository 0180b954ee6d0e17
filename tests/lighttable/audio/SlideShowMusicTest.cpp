/*
 * Checks how the slide show's music is set up from the stored preferences: the file list, the
 * default volume and the play order. startMp3Player() takes a player owned by the caller,
 * configures it and starts it, or answers false and leaves it alone. The tests watch the result
 * through a recording line with little room, and end each started player before its records are
 * cleared.
 */
#include "lighttable/audio/SlideShowMusic.h"

#include "base/settings/PreferencesFile.h"
#include "base/settings/SystemPreferences.h"
#include "lighttable/audio/Mp3Player.h"

#include "support/NullAudioLine.h"
#include "support/TempHomeTest.h"
#include "support/WavFixture.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvella {
namespace {

using test::NullAudioLine;
using Records = std::vector<test::NullLineRecord>;

class SlideShowMusicTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        test::TempHomeTest::SetUp();
        NullAudioLine::reset();
        // One block a line at a time: the player holds on its first file.
        NullAudioLine::setCapacity(2);
    }

    void TearDown() override
    {
        NullAudioLine::reset();
        test::TempHomeTest::TearDown();
    }

    // 64 mono samples of 2 bytes make 128 bytes, far more than the line's capacity of 2, so the
    // player cannot finish the file until a test drains the line.
    QString writeTone(const QString &name)
    {
        return writeFile(
            name, test::wavFileBytes({8000, 1, 16, 1, false, {}}, test::sineTone16(8000, 1, 64, 440, 100)));
    }
};

// A missing setting and one that is not a number both fall back to 50, while "0" is a valid volume
// and must not be taken for missing. The gain follows from the volume, as in 70 / 2 - 50 = -15.
TEST_F(SlideShowMusicTest, TheDefaultVolumeSettingGivesThePlayersVolume)
{
    const struct
    {
        const char *setting;
        int volume;
        float decibels;
    } cases[] = {{nullptr, 50, -25.0F}, {"abc", 50, -25.0F}, {"70", 70, -15.0F}, {"0", 0, -50.0F}};
    SystemPreferences::addMusicFile(writeTone("tone.wav"));
    for (const auto &volumeCase : cases) {
        SCOPED_TRACE(volumeCase.setting ? volumeCase.setting : "absent");
        // Clearing the records makes index 0 the line of this case's player. The capacity is set
        // again after the reset so that each case starts with the same limit.
        NullAudioLine::reset();
        NullAudioLine::setCapacity(2);
        if (volumeCase.setting)
            PreferencesFile::putPreference("default-volume", QString::fromLatin1(volumeCase.setting));
        else
            PreferencesFile::removePreference("default-volume");
        Mp3Player player;
        ASSERT_TRUE(SlideShowMusic::startMp3Player(&player));
        EXPECT_EQ(player.getVolume(), volumeCase.volume);
        ASSERT_TRUE(NullAudioLine::waitUntil(
            [](const Records &records) { return !records.empty() && !records[0].gains.isEmpty(); }));
        EXPECT_EQ(NullAudioLine::records().at(0).gains.first(), volumeCase.decibels);
        player.stopPlay();
        EXPECT_TRUE(player.wait(5000));
    }
}

// Three lines from a list of one file can come only from looping. Draining is needed because the
// small capacity holds the player on its first file.
TEST_F(SlideShowMusicTest, TheMusicLoopsUntilTheShowStopsIt)
{
    SystemPreferences::addMusicFile(writeTone("tone.wav"));
    Mp3Player player;
    ASSERT_TRUE(SlideShowMusic::startMp3Player(&player));
    EXPECT_TRUE(NullAudioLine::drainUntil([](const Records &records) { return records.size() >= 3; }));
    EXPECT_TRUE(player.isAlive());
    player.stopPlay();
    EXPECT_TRUE(player.wait(5000));
}

// The null player is tried after a music file was added, so the refusal there comes from the
// missing player and not from an empty list.
TEST_F(SlideShowMusicTest, WithoutMusicFilesOrAPlayerNothingStarts)
{
    Mp3Player player;
    EXPECT_FALSE(SlideShowMusic::startMp3Player(&player));
    EXPECT_FALSE(player.wasStarted());
    SystemPreferences::addMusicFile(writeTone("tone.wav"));
    EXPECT_FALSE(SlideShowMusic::startMp3Player(nullptr));
}

TEST_F(SlideShowMusicTest, ThePlayOrderIsTheStoredOrderOrAShuffleOfIt)
{
    const QStringList files{"a.mp3", "b.mp3", "c.wav", "d.mp3", "e.wav"};
    // A fixed seed makes the shuffles the same in every run, so the test cannot fail by chance.
    QRandomGenerator random(7);
    EXPECT_EQ(SlideShowMusic::playOrder(files, false, random), files);
    EXPECT_EQ(SlideShowMusic::playOrder({"only.mp3"}, true, random), QStringList{"only.mp3"});
    EXPECT_EQ(SlideShowMusic::playOrder({}, true, random), QStringList());
    bool changed = false;
    // Five files have 120 orders, one of them the stored one, so a single shuffle may leave the
    // list unchanged; one change in 20 rounds is enough. The stored list is already sorted, so
    // sorting a shuffle must give it back, which shows that no file is lost or doubled.
    for (int round = 0; round < 20; ++round) {
        QStringList shuffled = SlideShowMusic::playOrder(files, true, random);
        changed = changed || shuffled != files;
        std::sort(shuffled.begin(), shuffled.end());
        EXPECT_EQ(shuffled, files);
    }
    EXPECT_TRUE(changed);
}

// A list of one is the smallest that can be shuffled, and the choice must stay inside it. The name
// is read once a line exists, when the player has reached the file.
TEST_F(SlideShowMusicTest, AShuffledListOfOneFilePlaysThatFile)
{
    const QString tone = writeTone("tone.wav");
    SystemPreferences::addMusicFile(tone);
    PreferencesFile::putPreference("music-play-order", "TRUE");
    Mp3Player player;
    ASSERT_TRUE(SlideShowMusic::startMp3Player(&player));
    EXPECT_TRUE(NullAudioLine::waitUntil([](const Records &records) { return !records.empty(); }));
    EXPECT_EQ(player.GetCurrentSongName(), tone);
    player.stopPlay();
    EXPECT_TRUE(player.wait(5000));
}

} // namespace
} // namespace orvella
