/*
 * Drives the slide show section of the preferences dialog with simulated clicks, keys and typing,
 * and checks what reaches the stored settings, the preferences file and the music list. A test
 * seeds its settings or music, starts the program, and does its work in a body handed to
 * inSlideShow, which leaves the dialog by Save & Close or Cancel. Looking at a setting inside the
 * body shows what is stored at once; looking after it shows what the closing button kept or undid.
 * The music rows exist when the program is opened with true, so the music tests do that.
 */
#include "preferences/SlideShowPrefs.h"

#include "lighttable/audio/AudioFileReader.h"
#include "widgets/spinner/SpinnerControl.h"

#include "preferences/PreferencesViewsFixture.h"
#include "support/OutsideTool.h"
#include "support/WavFixture.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/RememberedFolders.h"
#include "base/settings/ViewerPreferences.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>

#include <vector>

namespace orvella::test {
namespace {

class SlideShowPrefsTest : public PreferencesViewsFixture
{
protected:
    // The decoder flag is static and outlives the test that set it. Without this reset, a later
    // test in the same process would find MP3 support missing.
    void TearDown() override
    {
        AudioFileReader::setMp3DecoderMissing(false);
        PreferencesViewsFixture::TearDown();
    }

    // The body gets both the dialog, which owns the closing buttons, and the section, which gives
    // access to the controls. Each body here ends by clicking Save & Close or Cancel.
    void inSlideShow(const std::function<void(UserPreferences &, SlideShowPrefs &)> &body)
    {
        inSection<SlideShowPrefs>(QStringLiteral("SlideShow"), body);
    }

    // Music of the test's own in <home>/music: a WAV tone, its MP3 made by lame, and a text file
    // that only calls itself an MP3.
    void makeMusic()
    {
        const QByteArray tone = sineTone16(44100, 2, 11025, 440.0, 9000);
        m_wav = writeFile("music/tone.wav", wavFileBytes({}, tone));
        m_mp3 = pathInHome("music/song.mp3");
        // The WAV has to be on disk by now, since lame reads it as input. Any exit code but 0 ends
        // makeMusic with lame's own output in the failure.
        const OutsideToolRun lame = runOutsideTool("lame", {"--quiet", "-b", "128", m_wav, m_mp3});
        ASSERT_EQ(lame.exitCode, 0) << lame.output.toStdString();
        // The name ends in .mp3, so a check of the extension alone would accept it; the content is
        // what has to be refused.
        m_text = writeFile("music/notes.mp3", "These are the notes of the wedding, not music.\n");
    }

    // "Add", the chooser answered with the files.
    static void addFiles(QWidget &dialog, const QStringList &files)
    {
        // The answer is set up before the click, because the click is what opens the chooser.
        const auto chooser = acceptNextFileChooser(files);
        clickButton(&dialog, QStringLiteral("Add"));
        // Catches an Add that never opened a chooser, which a test expecting no new rows could
        // otherwise miss.
        EXPECT_TRUE(chooser->fired());
    }

    // Keeps list order and duplicates, so a comparison shows where a repeated file went and which
    // row was removed.
    static QStringList rows(const QListWidget &list)
    {
        QStringList names;
        for (int row = 0; row < list.count(); ++row)
            names << list.item(row)->text();
        return names;
    }

    // visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to
    // the list itself. The row must exist, since item() gives null for a row out of range.
    static void clickRow(QListWidget &list, int row)
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                          list.visualItemRect(list.item(row)).center());
    }

    // Full paths, empty until makeMusic has run.
    QString m_wav;
    QString m_mp3;
    QString m_text;
};

TEST_F(SlideShowPrefsTest, SizeFadeAndCropShowTheStoredValuesAndStoreEachChoice)
{
    writePrefsFile("<slide-show-fade>fade-background</slide-show-fade>"
                   "<slide-show-fit-image>false</slide-show-fit-image>"
                   "<slide-show-crop-image>true</slide-show-crop-image>");
    openProgram();
    inSlideShow([&](UserPreferences &dialog, SlideShowPrefs &section) {
        // The older name of fading is shown as fading, and choosing it writes the newer one.
        EXPECT_TRUE(section.fadeButton()->isChecked());
        // A stored false for fitting the image means full size, so this radio button is checked
        // and not the fit one.
        EXPECT_TRUE(section.fullSizeButton()->isChecked());
        EXPECT_TRUE(section.cropBox()->isChecked());
        // The button is checked already, so the write has to come from the click itself and not
        // from a change of state.
        clickMark(section.fadeButton());
        EXPECT_EQ(stored("slide-show-fade"), "fade-next-image");

        struct Case
        {
            QAbstractButton *button;
            const char *key;
            const char *value;
        };
        // The order matters, as all cases share one open dialog. Fading is on, so no-fade comes
        // first and fading is then chosen back; full size is on, so fitting comes first. The crop
        // box starts checked, so its single click stores false.
        const std::vector<Case> cases = {
            {section.noFadeButton(), "slide-show-fade", "no-fade"},
            {section.fadeButton(), "slide-show-fade", "fade-next-image"},
            {section.fitToSizeButton(), "slide-show-fit-image", "true"},
            {section.fullSizeButton(), "slide-show-fit-image", "false"},
            {section.cropBox(), "slide-show-crop-image", "false"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.value);
            clickMark(c.button);
            EXPECT_EQ(stored(c.key), c.value);
        }
        clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    // The last fade choice above was fading, so the file must now hold the newer name in place of
    // fade-background.
    EXPECT_TRUE(contentsOf(pathInHome(kPrefsFile)).contains("<slide-show-fade>fade-next-image</slide-show-fade>"));
}

TEST_F(SlideShowPrefsTest, TheSecondsAreStoredOnlyBySaveAndCloseAndZeroIsAccepted)
{
    writePrefsFile("<slide-show-time>9</slide-show-time>");
    openProgram();
    struct Case
    {
        const char *typed;
        const char *closeBy;
        const char *expected;
    };
    // Cancel goes first and leaves 9 in place. The second round then types 0 while 9 is still
    // stored, so the check inside the dialog can tell the two apart.
    const std::vector<Case> cases = {
        {"30", "Cancel", "9"},
        {"0", "Save & Close", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        inSlideShow([&](UserPreferences &dialog, SlideShowPrefs &section) {
            typeInto(section.secondsSpinner()->getEditor(), QString::fromLatin1(c.typed));
            // The spinner writes nothing while it turns.
            EXPECT_NE(stored("slide-show-time"), c.typed);
            clickButton(&dialog, QString::fromLatin1(c.closeBy));
        });
        EXPECT_EQ(stored("slide-show-time"), c.expected);
    }
    // Zero must come back as zero, not be taken for a missing value and replaced by a default.
    EXPECT_EQ(ViewerPreferences::getSlideShowTime(), 0);
}

TEST_F(SlideShowPrefsTest, CancelPutsTheFadeBackAsTheFileSays)
{
    struct Case
    {
        QByteArray element; // in the file; empty: none
        QString expected;   // after a change and Cancel; null: absent, the default
    };
    const std::vector<Case> cases = {
        {"", QString()},
        {"<slide-show-fade>no-fade</slide-show-fade>", QStringLiteral("no-fade")},
    };
    // The program is already running when each round rewrites the file, so both cases go through
    // the same session.
    openProgram();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element.toStdString());
        writePrefsFile(c.element);
        inSlideShow([&](UserPreferences &dialog, SlideShowPrefs &section) {
            // Picks whichever button is not checked, so the click is a real change from either
            // starting state. With no-fade in the file that is the fade button.
            clickMark(section.fadeButton()->isChecked() ? section.noFadeButton() : section.fadeButton());
            // Shows that the click was stored at once; otherwise the check after Cancel would pass
            // with nothing to undo.
            EXPECT_NE(stored("slide-show-fade"), c.expected);
            clickButton(&dialog, QStringLiteral("Cancel"));
        });
        EXPECT_EQ(stored("slide-show-fade"), c.expected);
    }
}

TEST_F(SlideShowPrefsTest, WithoutProjectionThereAreNoMusicRowsAndTheListIsKept)
{
    // The test never creates this file, so keeping the entry must not depend on finding it on
    // disk.
    writePrefsFile("<music-files><file><file-name>a.mp3</file-name><file-path>/music/a.mp3</file-path></file>"
                   "</music-files>");
    // Without the true argument the section builds no music controls, and musicList() gives null.
    openProgram();
    inSlideShow([&](UserPreferences &dialog, SlideShowPrefs &section) {
        EXPECT_EQ(section.musicList(), nullptr);
        EXPECT_EQ(findButton(&section, QStringLiteral("Add")), nullptr);
        EXPECT_EQ(findButton(&section, QStringLiteral("Play the music in a random order")), nullptr);
        clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    // Saving without a music list on screen must not write an empty one over the stored entries.
    EXPECT_EQ(SystemPreferences::getMusicFiles(), QStringList{QStringLiteral("/music/a.mp3")});
}

TEST_F(SlideShowPrefsTest, AddTakesPlayableFilesAsksAboutDuplicatesAndRemoveTakesTheSelectedRow)
{
    makeMusic();
    openProgram(true);
    ScriptedUser &user = ScriptedUser::current();
    // The answers are used in order by the three repeated adds below: 1 is No, 0 is Yes and -1
    // closes the question. Starting from two rows, they add 0, 1 and 1, which makes four.
    user.answerInTurn(QStringLiteral("File Already Added"), {{1, false, {}}, {0, false, {}}, {-1, false, {}}});
    inSlideShow([&](UserPreferences &dialog, SlideShowPrefs &section) {
        QListWidget &list = *section.musicList();
        QString title;
        // Inspects the chooser while it is open. The title is copied out here and compared after
        // the add has finished.
        const auto look = whenWindowShows(QStringLiteral("Open"), [&](QWidget *window) {
            auto *chooser = qobject_cast<QFileDialog *>(window);
            ASSERT_NE(chooser, nullptr);
            title = chooser->windowTitle();
            EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFiles);
        });
        addFiles(dialog, {m_mp3, m_wav});
        EXPECT_EQ(title, "Open");
        // The rows show bare file names while the setting holds full paths, both in the order the
        // files were chosen.
        EXPECT_EQ(rows(list), (QStringList{"song.mp3", "tone.wav"}));
        EXPECT_EQ(SystemPreferences::getMusicFiles(), (QStringList{m_mp3, m_wav}));
        EXPECT_EQ(RememberedFolders::getLastMusicDir(), pathInHome("music"));

        // No skips the listed file; Yes stores it a second time, and so does closing the question.
        addFiles(dialog, {m_mp3});
        addFiles(dialog, {m_mp3});
        addFiles(dialog, {m_mp3});
        // One question for each repeated add, and none for the first two files, which were new.
        const auto asked = user.shownTitled(QStringLiteral("File Already Added"));
        ASSERT_EQ(asked.size(), 3u);
        EXPECT_EQ(asked.front().message.text,
                  "Warning: song.mp3 has already been added to the project.\nContinue with add?");
        EXPECT_EQ(rows(list), (QStringList{"song.mp3", "tone.wav", "song.mp3", "song.mp3"}));

        addFiles(dialog, {m_text});
        // The message may come after the click has returned, so the test waits for it before
        // reading its text.
        ASSERT_TRUE(waitUntil([&] { return !user.shownTitled(QStringLiteral("Unable To Load")).empty(); }));
        EXPECT_EQ(user.shownTitled(QStringLiteral("Unable To Load")).front().message.text,
                  "Unable to load file notes.mp3!");
        // The refused file left the four stored entries alone.
        EXPECT_EQ(SystemPreferences::getMusicFiles().size(), 4);

        // This has to come before any row is clicked, since clickRow selects one. It shows that
        // adding files leaves no row selected.
        clickButton(&dialog, QStringLiteral("Remove"));
        const auto refused = user.shownTitled(QStringLiteral("File Error"));
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused.front().message.text, "Warning:  No file has been selected to delete");

        // The row chosen goes, not the first entry equal to it; the other equal rows stay.
        clickRow(list, 2);
        // Row 2 is the second song.mp3 of song, tone, song, song. Removing it leaves song, tone,
        // song; removing the first equal entry would leave tone, song, song, which the check below
        // tells apart.
        clickButton(&dialog, QStringLiteral("Remove"));
        EXPECT_EQ(rows(list), (QStringList{"song.mp3", "tone.wav", "song.mp3"}));
        EXPECT_EQ(SystemPreferences::getMusicFiles(), (QStringList{m_mp3, m_wav, m_mp3}));
        clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    EXPECT_TRUE(contentsOf(pathInHome(kPrefsFile)).contains("<file-name>song.mp3</file-name>"));
}

TEST_F(SlideShowPrefsTest, WithoutTheDecoderAddSaysSoAndAddsNothing)
{
    makeMusic();
    openProgram(true);
    // Set before the dialog opens; TearDown clears it again.
    AudioFileReader::setMp3DecoderMissing(true);
    inSlideShow([&](UserPreferences &dialog, SlideShowPrefs &section) {
        // A trap for a chooser that must not appear. If one does, the test fails and the window is
        // closed, so it cannot stay open waiting for an answer.
        const auto chooser = whenWindowShows(QStringLiteral("Open"), [](QWidget *window) {
            ADD_FAILURE() << "a file chooser opened";
            window->close();
        });
        clickButton(&dialog, QStringLiteral("Add"));
        ScriptedUser &user = ScriptedUser::current();
        ASSERT_TRUE(
            waitUntil([&] { return !user.shownTitled(QStringLiteral("Unable to find music libraries")).empty(); }));
        EXPECT_EQ(section.musicList()->count(), 0);
        EXPECT_TRUE(SystemPreferences::getMusicFiles().isEmpty());
        clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

TEST_F(SlideShowPrefsTest, PlayingOptionsAndTheDefaultVolumeAreStoredAtOnce)
{
    openProgram(true);
    inSlideShow([&](UserPreferences &dialog, SlideShowPrefs &section) {
        struct Case
        {
            QCheckBox *box;
            const char *key;
        };
        // Neither setting was seeded, so both boxes start unchecked and one click turns each on.
        // The value is read before Save & Close, which proves that the click stored it.
        for (const Case &c : std::vector<Case>{{section.randomBox(), "music-play-order"},
                                               {section.hideControlsBox(), "hide-controls"}}) {
            SCOPED_TRACE(c.key);
            EXPECT_FALSE(c.box->isChecked());
            clickMark(c.box);
            EXPECT_EQ(stored(c.key), "true");
        }
        // With nothing stored, the volume starts at 50, and the label beside the slider agrees.
        EXPECT_EQ(section.volumeSlider()->value(), 50);
        EXPECT_EQ(section.volumeText()->text(), "50");
        section.volumeSlider()->setFocus();
        // End jumps to the slider's maximum, so this checks the upper bound of 100 as well as the
        // storing.
        pressKey(section.volumeSlider(), Qt::Key_End);
        EXPECT_EQ(section.volumeText()->text(), "100");
        EXPECT_EQ(stored("default-volume"), "100");
        // One step down from 100 gives 99, so a single key press moves the volume by one.
        pressKey(section.volumeSlider(), Qt::Key_Left);
        EXPECT_EQ(stored("default-volume"), "99");
        clickButton(&dialog, QStringLiteral("Save & Close"));
    });
}

} // namespace
} // namespace orvella::test
