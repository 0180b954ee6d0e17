/*
 * Checks that the choices in the Edit / Order section are stored at once, in the exact text each
 * setting uses, by reading the preference back after every key press or click. Tests that need a
 * starting value call storeSettings before startWithProject; the others begin without stored
 * values and so also show the defaults. The dialog is mostly closed with Cancel, because the
 * stored values are checked while it is still open.
 */
#include "preferences/ImageEditorPrefs.h"

#include "base/UserDialogs.h"
#include "base/settings/PreferencesFile.h"

#include "preferences/PreferencesDialogFixture.h"
#include "support/ScriptedUser.h"

#include <QAbstractButton>
#include <QComboBox>

#include <gtest/gtest.h>

namespace orvella {
namespace {

const QString kGroupOnly
    = QStringLiteral("<html>Show images from the group currently selected on the Light Table");

class ImageEditorPrefsTest : public test::PreferencesDialogFixture
{
protected:
    // The elements go unescaped into the root element, so they must be well-formed XML. The reload
    // makes the settings in memory follow the file just written.
    void storeSettings(const QByteArray &elements)
    {
        writeFile(QStringLiteral("Orvella/System Preferences/Preferences.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><System-Preference>" + elements
                      + "</System-Preference>");
        PreferencesFile::reloadPrefs();
    }

    static QString stored(const char *key)
    {
        return PreferencesFile::getPreference(QString::fromLatin1(key));
    }

    // Relies on the aspect ratio list being the first combo box found in the section; the result
    // is null when the section did not open.
    static QComboBox *aspectList(UserPreferences &dialog)
    {
        PreferencesSection *section = openSection(dialog, QStringLiteral("Edit / Order"));
        return section ? section->findChild<QComboBox *>() : nullptr;
    }

    // Looks for a button by its text first and by its tool tip second. When neither finds one the
    // answer is false, the same as for an unchecked button.
    static bool isChecked(const QWidget *root, const QString &text)
    {
        const QAbstractButton *button = test::findButton(root, text);
        if (!button)
            button = qobject_cast<const QAbstractButton *>(test::findByToolTip(root, text));
        return button && button->isChecked();
    }

    // Counts the notes of the whole test, across dialogs, so the expected number grows with each
    // opening.
    static std::size_t notesShown()
    {
        return test::ScriptedUser::current().shownTitled(QStringLiteral("What will happen")).size();
    }
};

TEST_F(ImageEditorPrefsTest, EachAspectRatioItemStoresItsNumber)
{
    startWithProject();
    inPreferences([&](UserPreferences &dialog) {
        QComboBox *aspect = aspectList(dialog);
        ASSERT_NE(aspect, nullptr);
        // No stored value: Full Frame.
        EXPECT_EQ(aspect->currentText(), QStringLiteral("Full Frame"));
        // The order matters: Home goes to the first item and each Down moves one further, so the
        // steps also pin the order of the list. The numbers are the long side divided by the
        // short, as in 7 / 5 = 1.4 and 10 / 8 = 1.25; Full Frame has -1.0 in place of a ratio.
        const struct
        {
            int key;
            const char *item;
            const char *stored;
        } steps[] = {
            {Qt::Key_Home, "4x6", "1.5"},
            {Qt::Key_Down, "5x7", "1.4"},
            {Qt::Key_Down, "8x10", "1.25"},
            {Qt::Key_Down, "Square", "1.0"},
            {Qt::Key_Down, "Full Frame", "-1.0"},
        };
        for (const auto &step : steps) {
            test::pressKey(aspect, step.key);
            EXPECT_EQ(aspect->currentText(), QString::fromLatin1(step.item));
            // Compared as text, so Square must be stored as 1.0 and not as 1.
            EXPECT_EQ(stored("default-cropset-ar-v4"), QString::fromLatin1(step.stored)) << step.item;
        }
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

TEST_F(ImageEditorPrefsTest, AnUnlistedStoredRatioShowsTheFirstItemAndStaysUntilOneIsChosen)
{
    storeSettings("<default-cropset-ar-v4>1.3333</default-cropset-ar-v4>");
    startWithProject();
    inPreferences([&](UserPreferences &dialog) {
        QComboBox *aspect = aspectList(dialog);
        ASSERT_NE(aspect, nullptr);
        EXPECT_EQ(aspect->currentText(), QStringLiteral("4x6"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    // 1.3333 matches no item, and showing 4x6 must not store its 1.5. Opening the section and
    // saving leaves the number as it was, in memory and in the file.
    EXPECT_EQ(stored("default-cropset-ar-v4"), QStringLiteral("1.3333"));
    EXPECT_TRUE(
        test::fileBytes(preferencesFile()).contains("<default-cropset-ar-v4>1.3333</default-cropset-ar-v4>"));
}

TEST_F(ImageEditorPrefsTest, TheCropMaskRadiosStoreTheirNumbers)
{
    // Absent under the old-style settings: the getter asks.
    storeSettings("<use-old-style-crop-settings>TRUE</use-old-style-crop-settings>");
    startWithProject();
    inPreferences([&](UserPreferences &dialog) {
        PreferencesSection *section = openSection(dialog, QStringLiteral("Edit / Order"));
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(isChecked(section, QStringLiteral("Ask before creating new crop masks")));
        // Ask is already checked at the start, so it comes last: by then another radio is selected
        // and the click is a real change.
        const struct
        {
            const char *radio;
            const char *stored;
        } choices[] = {
            {"Create new crop mask automatically", "0"},
            {"Never add new crop masks", "1"},
            {"Ask before creating new crop masks", "-1"},
        };
        for (const auto &choice : choices) {
            clickChoice(section, QString::fromLatin1(choice.radio));
            EXPECT_EQ(stored("default-c-auto-crop-mask"), QString::fromLatin1(choice.stored)) << choice.radio;
        }
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

TEST_F(ImageEditorPrefsTest, TheCheckBoxesStoreTheirOwnFormOfTrueAndFalse)
{
    startWithProject();
    inPreferences([&](UserPreferences &dialog) {
        PreferencesSection *section = openSection(dialog, QStringLiteral("Edit / Order"));
        ASSERT_NE(section, nullptr);
        // Each box is clicked twice, so the first text is the opposite of its starting state:
        // FALSE for the ordered crop mask means that its box starts checked. Case counts too, and
        // show-pricing is the one setting here in lower case.
        const struct
        {
            const char *box;
            const char *key;
            const char *first;
            const char *second;
        } boxes[] = {
            {"Select the first crop mask with orders", "prefer-ordered-crop-mask", "FALSE", "TRUE"},
            {"<html>Select the first crop mask associated with the open album (has priority over the "
             "previous "
             "preference)",
             "prefer-album-crop-mask",
             "TRUE",
             "FALSE"},
            {"<html>Show crop-list and crop options as per v3.0",
             "use-old-style-crop-settings",
             "TRUE",
             "FALSE"},
            {"Show Price List in \"Edit/Order\" Screen", "show-pricing", "false", "true"},
        };
        for (const auto &box : boxes) {
            clickChoice(section, QString::fromLatin1(box.box));
            EXPECT_EQ(stored(box.key), QString::fromLatin1(box.first)) << box.box;
            clickChoice(section, QString::fromLatin1(box.box));
            EXPECT_EQ(stored(box.key), QString::fromLatin1(box.second)) << box.box;
        }
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

TEST_F(ImageEditorPrefsTest, TheGroupListNoteShowsOnceEachTimeTheDialogOpens)
{
    startWithProject();
    for (const int opening : {1, 2}) {
        SCOPED_TRACE(opening);
        inPreferences([&](UserPreferences &dialog) {
            PreferencesSection *section = openSection(dialog, QStringLiteral("Edit / Order"));
            ASSERT_NE(section, nullptr);
            clickChoice(section, kGroupOnly);
            EXPECT_EQ(stored("edit-order-image-list"), QStringLiteral("false"));
            // The note may come after the click has returned, so the test waits for it. The count
            // is 1 in the first dialog and 2 in the second.
            ASSERT_TRUE(test::waitUntil([&] { return notesShown() == std::size_t(opening); }));
            clickChoice(section, QStringLiteral("Show All images all of the time"));
            EXPECT_EQ(stored("edit-order-image-list"), QStringLiteral("true"));
            clickChoice(section, kGroupOnly);
            // Gives a second note, if this click had queued one, the chance to appear before the
            // count is checked.
            QCoreApplication::processEvents();
            test::clickButton(&dialog, QStringLiteral("Cancel"));
        });
        EXPECT_EQ(notesShown(), std::size_t(opening)) << "once per opened dialog";
    }
    const test::ScriptedUser::Shown note
        = test::ScriptedUser::current().shownTitled(QStringLiteral("What will happen")).front();
    EXPECT_EQ(note.message.messageKind, UserDialogs::PLAIN_MESSAGE);
    EXPECT_TRUE(
        note.message.text.startsWith(QLatin1String("<html><b>Please Note:</b> Selecting this option")));
}

} // namespace
} // namespace orvella
