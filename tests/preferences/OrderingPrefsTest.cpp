/*
 * Drives the "Ordering Preferences" section through the open dialog and checks the sort choice in
 * three places: the radio buttons, the stored option and whether the invoicing panel was rebuilt.
 * A click stores the option at once, so the tests read it both while the dialog is open and after
 * it closes. Each refresh counter is created before the dialog opens and asked only once it has
 * closed.
 */
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"

#include "preferences/PreferencesLabProjectFixture.h"
#include "support/ModuleRefreshCount.h"

#include <QRadioButton>

namespace orvella {
namespace {

const QString kAlpha = QStringLiteral("Sort ordered images alpha-numerically");
const QString kOrdered = QStringLiteral("Sort based on the sequence of the Ordered Images group");

class OrderingPrefsTest : public test::PreferencesLabProjectFixture
{
protected:
    static QRadioButton *radio(QWidget *section, const QString &text)
    {
        // Null both when no button has this text and when the button found is not a radio button.
        return qobject_cast<QRadioButton *>(test::findButton(section, text));
    }
};

TEST_F(OrderingPrefsTest, EachRadioStoresItsActionAndSaveAndCloseKeepsIt)
{
    struct Case
    {
        QString stored; // null: none stored
        QString click;
        QString expected;
    };
    // The null case expects kAlpha to be checked before the click, as the default; the second case
    // starts from the ordered option and goes back.
    const Case cases[] = {
        {QString(), kOrdered, QStringLiteral("sort_images_via_ordered_images")},
        {QStringLiteral("sort_images_via_ordered_images"),
         kAlpha,
         QStringLiteral("sort_images_alpha_numeric")},
    };
    openProject();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.click.toStdString());
        // The null case stores nothing of its own, so a value left behind would hide the default.
        PreferencesFile::removePreference(QStringLiteral("sort-option-currently-selected"));
        if (!c.stored.isNull())
            StudioPreferences::setSortOptionCurrentlySelected(c.stored);
        PreferencesFile::saveSystemPreferences();
        test::ModuleRefreshCount refreshes(window());
        inPreferences([&](UserPreferences &dialog) {
            QWidget *section = openSection(dialog, QStringLiteral("Ordering Preferences"));
            // A failed ASSERT returns from the lambda only: the dialog stays open until the timer
            // in inPreferences cancels it, and the test then carries on.
            ASSERT_NE(section, nullptr);
            ASSERT_NE(radio(section, kAlpha), nullptr);
            ASSERT_NE(radio(section, kOrdered), nullptr);
            EXPECT_NE(radio(section, kAlpha)->isChecked(), radio(section, kOrdered)->isChecked());
            EXPECT_TRUE(radio(section, c.click == kAlpha ? kOrdered : kAlpha)->isChecked());
            test::click(radio(section, c.click));
            EXPECT_TRUE(radio(section, c.click)->isChecked());
            EXPECT_EQ(StudioPreferences::getSortOptionCurrentlySelected(), c.expected) << "stored at once";
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
        // Taking the result must also clear it, since the same counter has to answer false after
        // the second dialog.
        EXPECT_TRUE(refreshes.takeInvoicingRebuilt());
        PreferencesFile::reloadPrefs();
        EXPECT_EQ(StudioPreferences::getSortOptionCurrentlySelected(), c.expected);
        // The next Save & Close, with no choice made, leaves the invoicing panel alone.
        inPreferences(
            [&](UserPreferences &dialog) { test::clickButton(&dialog, QStringLiteral("Save & Close")); });
        EXPECT_FALSE(refreshes.takeInvoicingRebuilt());
    }
}

TEST_F(OrderingPrefsTest, CancelAndTheCloseBoxPutTheStoredOptionBack)
{
    openProject();
    // Nothing is stored beforehand and nothing is reset between rounds, so the close box round
    // starts from what the Cancel round put back.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Cancel");
        test::ModuleRefreshCount refreshes(window());
        inPreferences([&](UserPreferences &dialog) {
            QWidget *section = openSection(dialog, QStringLiteral("Ordering Preferences"));
            ASSERT_NE(section, nullptr);
            test::click(radio(section, kOrdered));
            if (closeBox)
                dialog.close();
            else
                test::clickButton(&dialog, QStringLiteral("Cancel"));
        });
        EXPECT_EQ(StudioPreferences::getSortOptionCurrentlySelected(),
                  QStringLiteral("sort_images_alpha_numeric"));
        EXPECT_FALSE(refreshes.takeInvoicingRebuilt());
    }
}

} // namespace
} // namespace orvella
