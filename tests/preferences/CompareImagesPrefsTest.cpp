/*
 * Drives the Compare Images section of the preferences dialog with simulated clicks and checks
 * both what its widgets show and what is stored. Each test writes the preferences file, opens the
 * program and then works inside inCompareImages, whose body ends by clicking the button that
 * closes the dialog. What is checked after that call is read from the saved file.
 */
#include "preferences/CompareImagesPrefs.h"

#include "preferences/PreferencesColorButton.h"

#include "preferences/PreferencesViewsFixture.h"
#include "support/ColorChooserAnswer.h"
#include "base/settings/ViewerPreferences.h"

#include <QCheckBox>

#include <vector>

namespace orvella::test {
namespace {

class CompareImagesPrefsTest : public PreferencesViewsFixture
{
protected:
    void inCompareImages(const std::function<void(UserPreferences &, CompareImagesPrefs &)> &body)
    {
        inSection<CompareImagesPrefs>(QStringLiteral("Compare Images"), body);
    }
};

TEST_F(CompareImagesPrefsTest, CheckBoxesShowAndStoreTheirSettings)
{
    writePrefsFile("<compare-crop-image>true</compare-crop-image>");
    openProgram();
    inCompareImages([&](UserPreferences &dialog, CompareImagesPrefs &section) {
        struct Case
        {
            QCheckBox *box;
            const char *key;
            bool shownBefore;
        };
        // The show-tools setting is not in the written file, so its starting state is asked of the
        // getter before anything has been clicked.
        const std::vector<Case> cases = {
            {section.cropBox(), "compare-crop-image", true},
            {section.showToolsBox(), "compare-images-show-tools-to-start",
             ViewerPreferences::getCompareImagesShowToolsToStart()},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(c.box->isChecked(), c.shownBefore);
            clickMark(c.box);
            EXPECT_EQ(stored(c.key), c.shownBefore ? "false" : "true");
            // The second click takes the setting back, so both directions are checked: for the
            // crop box true, then false, then true again.
            clickMark(c.box);
            EXPECT_EQ(stored(c.key), c.shownBefore ? "true" : "false");
        }
        EXPECT_FALSE(dialog.isLightTableRefresh());
        clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

TEST_F(CompareImagesPrefsTest, TheBackgroundColourIsChosenThroughTheChooser)
{
    writePrefsFile("<compare-images-background-color>-1</compare-images-background-color>");
    openProgram();
    inCompareImages([&](UserPreferences &dialog, CompareImagesPrefs &section) {
        PreferencesColorButton *button = section.backgroundColorButton();
        EXPECT_EQ(button->color(), QColor(Qt::white));

        const auto cancelled = ColorChooserAnswer::cancel();
        click(button);
        // The chooser must be gone as well as answered before the stored value is read.
        ASSERT_TRUE(waitUntil([&] { return cancelled->fired() && !button->chooser(); }));
        EXPECT_EQ(cancelled->answeredTitle(), "Choose a background color");
        EXPECT_EQ(stored("compare-images-background-color"), "-1");

        const auto chosen = ColorChooserAnswer::choose(QColor(255, 0, 0));
        click(button);
        ASSERT_TRUE(waitUntil([&] { return chosen->fired() && !button->chooser(); }));
        // The colour is stored as a signed 32-bit ARGB number: opaque red 0xFFFF0000 is
        // 4294901760, and less 2^32 that is -65536, the text looked for in the file below.
        EXPECT_EQ(stored("compare-images-background-color"), QString::number(int(0xFFFF0000)));
        EXPECT_EQ(button->color(), QColor(255, 0, 0));
        clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    EXPECT_TRUE(contentsOf(pathInHome(kPrefsFile)).contains(
        "<compare-images-background-color>-65536</compare-images-background-color>"));
}

} // namespace
} // namespace orvella::test
