/*
 * Checks that the "Other Preferences" section is listed for lab "6" and for none of the other ids
 * tried, and that its check box stores its state on each click. Both tests open a project of a
 * test lab with a chosen id, then work in the dialog and close it themselves.
 */
#include "base/settings/PreferencesFile.h"

#include "preferences/PreferencesLabProjectFixture.h"

#include <QCheckBox>

namespace orvella {
namespace {

const QString kLowResCaption
    = QStringLiteral("<html>Velmora is keeping my high-resolution files at the lab.");

class OtherPrefsTest : public test::PreferencesLabProjectFixture
{
protected:
    // The id goes into the options first, because openProject makes the lab current before it
    // creates the project.
    void openLabProject(const QString &labId)
    {
        test::TestLabOptions options;
        options.labId = labId;
        openProject(test::makeTestLab(options));
    }
};

class OtherPrefsListingTest : public OtherPrefsTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(OtherPrefsListingTest, TheSectionIsListedLastOnlyForLabSix)
{
    const QString labId = QString::fromLatin1(GetParam());
    openLabProject(labId);
    inPreferences([&](UserPreferences &dialog) {
        const QStringList sections = sectionRows(dialog);
        // Guards the call to last() below, which needs a list that is not empty.
        ASSERT_FALSE(sections.isEmpty());
        if (labId == QLatin1String("6"))
            EXPECT_EQ(sections.last(), QStringLiteral("Other Preferences"));
        else
            EXPECT_FALSE(sections.contains(QStringLiteral("Other Preferences")));
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

// "16" contains the digit 6, so a match on part of the id would fail here.
INSTANTIATE_TEST_SUITE_P(LabIds, OtherPrefsListingTest, ::testing::Values("6", "1", "5", "16"));

TEST_F(OtherPrefsTest, TheBoxStoresTrueOrFalseAtOnceAndShowsWhatIsStored)
{
    openLabProject(QStringLiteral("6"));
    inPreferences([&](UserPreferences &dialog) {
        QWidget *section = openSection(dialog, QStringLiteral("Other Preferences"));
        ASSERT_NE(section, nullptr);
        auto *box = qobject_cast<QCheckBox *>(test::findByToolTip(section, kLowResCaption));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        // From unchecked, three clicks give true, false, true. The odd count leaves the box
        // checked, so the second dialog can tell a kept value from the unchecked start.
        for (const QString &expected :
             {QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("true")}) {
            test::click(box);
            // Read before "Save & Close", so the click alone must have stored the text.
            EXPECT_EQ(PreferencesFile::getPreference(QStringLiteral("working-with-low-res")), expected);
        }
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    PreferencesFile::reloadPrefs();
    inPreferences([&](UserPreferences &dialog) {
        QWidget *section = openSection(dialog, QStringLiteral("Other Preferences"));
        ASSERT_NE(section, nullptr);
        auto *box = qobject_cast<QCheckBox *>(test::findByToolTip(section, kLowResCaption));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

} // namespace
} // namespace orvella
