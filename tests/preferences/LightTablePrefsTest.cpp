/*
 * Checks the sorting, thumbnail and colour settings of the Light Table section against the stored
 * preferences. The tests work inside inLightTable, where a click must change the stored text at
 * once, and then close the dialog to see whether the value is kept or put back. Changes to the
 * name boxes also have to set the dialog's refresh flag, and colours pass through a chooser that
 * is answered by a helper set up before the click.
 */
#include "preferences/LightTablePrefs.h"

#include "preferences/PreferencesColorButton.h"

#include "preferences/PreferencesViewsFixture.h"
#include "support/ColorChooserAnswer.h"
#include "base/settings/ViewerPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <vector>

namespace orvella::test {
namespace {

class LightTablePrefsTest : public PreferencesViewsFixture
{
protected:
    void inLightTable(const std::function<void(UserPreferences &, LightTablePrefs &)> &body)
    {
        inSection<LightTablePrefs>(QStringLiteral("Light Table"), body);
    }
};

TEST_F(LightTablePrefsTest, TheSortListAndOrderShowTheStoredChoiceAndStoreEachNewOne)
{
    writePrefsFile("<sort-by-type>0</sort-by-type><sort-by-order>1</sort-by-order>");
    openProgram();
    inLightTable([&](UserPreferences &dialog, LightTablePrefs &section) {
        EXPECT_EQ(section.sortByList()->currentText(), "Image Name");
        EXPECT_TRUE(section.descendingButton()->isChecked());

        // "Date and Time Shot" is the second item.
        section.sortByList()->setFocus();
        // The list was given the focus so that the key reaches it. One Down leads from item 0 to
        // item 1, and that position is what gets stored.
        pressKey(section.sortByList(), Qt::Key_Down);
        EXPECT_EQ(section.sortByList()->currentText(), "Date and Time Shot");
        EXPECT_EQ(stored("sort-by-type"), "1");
        // Order 1 is descending and already set, so the ascending button goes first to make both
        // clicks real changes.
        clickMark(section.ascendingButton());
        EXPECT_EQ(stored("sort-by-order"), "0");
        clickMark(section.descendingButton());
        EXPECT_EQ(stored("sort-by-order"), "1");
        clickButton(&dialog, QStringLiteral("Save & Close"));
    });
}

TEST_F(LightTablePrefsTest, EachBoxStoresAtOnceAndTheNameBoxesAskForTheThumbnailsToBeRedrawn)
{
    writePrefsFile("<light-table-image-names>true</light-table-image-names>"
                   "<light-table-tool-tip-name>false</light-table-tool-tip-name>"
                   "<show-light-table-thumb-shadow>true</show-light-table-thumb-shadow>");
    openProgram();
    struct Case
    {
        // Points to the getter and not to a box, because each case opens its own dialog and so has
        // its own section and boxes.
        QCheckBox *(LightTablePrefs::*box)() const;
        const char *key;
        bool shownBefore;
        bool redrawsTheThumbnails;
    };
    const std::vector<Case> cases = {
        {&LightTablePrefs::printNameBox, "light-table-image-names", true, true},
        {&LightTablePrefs::toolTipNameBox, "light-table-tool-tip-name", false, true},
        {&LightTablePrefs::thumbShadowBox, "show-light-table-thumb-shadow", true, false},
    };
    // A dialog for each case keeps the refresh flag apart: the thumb shadow must leave it false,
    // which could not be seen once a name box had set it in the same dialog.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        inLightTable([&](UserPreferences &dialog, LightTablePrefs &section) {
            QCheckBox *box = (section.*c.box)();
            EXPECT_EQ(box->isChecked(), c.shownBefore);
            EXPECT_FALSE(dialog.isLightTableRefresh());
            clickMark(box);
            EXPECT_EQ(stored(c.key), c.shownBefore ? "false" : "true");
            EXPECT_EQ(dialog.isLightTableRefresh(), c.redrawsTheThumbnails);
            clickButton(&dialog, QStringLiteral("Save & Close"));
        });
        EXPECT_EQ(stored(c.key), c.shownBefore ? "false" : "true");
    }
}

TEST_F(LightTablePrefsTest, ColourButtonsStoreTheChosenColourAsASignedNumberAndCancelKeepsTheOld)
{
    openProgram();
    // Taken before anything is changed, to show below that black is not the default already;
    // otherwise the getter's answer would prove nothing.
    const int defaultText = ViewerPreferences::getLightTableTextColor();
    inLightTable([&](UserPreferences &dialog, LightTablePrefs &section) {
        struct Case
        {
            PreferencesColorButton *button;
            const char *key;
            const char *title;
        };
        const std::vector<Case> cases = {
            {section.backgroundColorButton(), "light-table-background-color", "Choose a background color"},
            {section.textColorButton(), "light-table-text-color", "Choose a text color"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.key);
            const QColor before = c.button->color();
            const auto cancelled = ColorChooserAnswer::cancel();
            click(c.button);
            ASSERT_TRUE(waitUntil([&] { return cancelled->fired() && !c.button->chooser(); }));
            EXPECT_EQ(cancelled->answeredTitle(), c.title);
            EXPECT_EQ(c.button->color(), before);
            // No colour was stored before, so a cancelled chooser must leave the setting absent
            // and not write the default that the button shows.
            EXPECT_TRUE(stored(c.key).isNull());

            const auto chosen = ColorChooserAnswer::choose(Qt::black);
            click(c.button);
            ASSERT_TRUE(waitUntil([&] { return chosen->fired() && !c.button->chooser(); }));
            // Opaque black is 0xFF000000, or 4278190080; less 2^32 that is -16777216 as a signed
            // 32-bit number.
            EXPECT_EQ(stored(c.key), "-16777216");
            EXPECT_EQ(c.button->color(), QColor(Qt::black));
        }
        EXPECT_EQ(ViewerPreferences::getLightTableTextColor(), int(0xFF000000));
        EXPECT_NE(defaultText, int(0xFF000000));
        clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    EXPECT_TRUE(contentsOf(pathInHome(kPrefsFile)).contains(
        "<light-table-background-color>-16777216</light-table-background-color>"));
}

TEST_F(LightTablePrefsTest, CancelPutsBackWhatTheFileSays)
{
    struct Case
    {
        QByteArray element; // in the file before the dialog opens; empty: none
        QString expected;   // the stored text after Cancel; null: absent, so the default
    };
    // In the case without an element, Cancel has to take the stored black away again, as the file
    // has no colour to put in its place.
    const std::vector<Case> cases = {
        {"", QString()},
        {"<light-table-background-color>-1</light-table-background-color>", QStringLiteral("-1")},
    };
    openProgram();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element.toStdString());
        writePrefsFile(c.element + "<sort-by-order>0</sort-by-order>");
        inLightTable([&](UserPreferences &dialog, LightTablePrefs &section) {
            const auto chosen = ColorChooserAnswer::choose(Qt::black);
            click(section.backgroundColorButton());
            ASSERT_TRUE(waitUntil([&] { return chosen->fired() && !section.backgroundColorButton()->chooser(); }));
            // The file says 0, so this click changes the order to 1, and the 0 after Cancel shows
            // that it was put back.
            clickMark(section.descendingButton());
            EXPECT_EQ(stored("light-table-background-color"), "-16777216");
            clickButton(&dialog, QStringLiteral("Cancel"));
        });
        EXPECT_EQ(stored("light-table-background-color"), c.expected);
        EXPECT_EQ(stored("sort-by-order"), "0");
    }
}

} // namespace
} // namespace orvella::test
