/*
 * Checks when the settings of the Images section reach memory and the file. The proxy size and the
 * proxy quality are written when the dialog is saved, while the radios and check boxes store their
 * value at the click. To tell these apart, the tests read the settings in memory while the dialog
 * is open and use storedInFile after it has closed.
 */
#include "preferences/ImagesPrefs.h"

#include "base/settings/ImagePreferences.h"
#include "base/settings/PreferencesFile.h"
#include "widgets/spinner/SpinnerControl.h"

#include "preferences/PreferencesDialogFixture.h"

#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ImagesPrefsTest : public test::PreferencesDialogFixture
{
protected:
    void storeSettings(const QByteArray &elements)
    {
        writeFile(QStringLiteral("Orvella/System Preferences/Preferences.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><System-Preference>" + elements
                      + "</System-Preference>");
        PreferencesFile::reloadPrefs();
    }

    // The text of the element in Preferences.xml; null without one.
    QString storedInFile(const char *key) const
    {
        // Goes to the file and not to the settings in memory, so the result shows what was really
        // written. A document that cannot be read gives null, just as a missing element does.
        const auto document = readXml(preferencesFile());
        if (!document)
            return QString();
        const pugi::xml_node node = document->document_element().child(key);
        return node ? QString::fromUtf8(node.text().get()) : QString();
    }

    static QLineEdit *proxySizeField(UserPreferences &dialog)
    {
        PreferencesSection *section = openSection(dialog, QStringLiteral("Images"));
        if (!section)
            return nullptr;
        // The quality selector is a spinner too, never shown.
        for (SpinnerControl *spinner : section->findChildren<SpinnerControl *>()) {
            // The section must already be open here, since a spinner on a page that is not shown
            // does not count as visible.
            if (spinner->isVisible())
                return spinner->findChild<QLineEdit *>();
        }
        return nullptr;
    }
};

TEST_F(ImagesPrefsTest, TheProxySizeIsStoredOnlyBySaveAndClose)
{
    storeSettings("<low-res-size>600</low-res-size>");
    startWithProject();
    // Cancel must run first: it leaves 600 in place, which the second pass expects to find. After
    // Save & Close the field would open at 800.
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "Save & Close" : "Cancel");
        inPreferences([&](UserPreferences &dialog) {
            QLineEdit *field = proxySizeField(dialog);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->text(), QStringLiteral("600"));
            test::typeInto(field, QStringLiteral("800"));
            EXPECT_EQ(ImagePreferences::getLowResSize(), 600) << "the spinner writes nothing while it turns";
            test::clickButton(&dialog, save ? QStringLiteral("Save & Close") : QStringLiteral("Cancel"));
        });
        EXPECT_EQ(ImagePreferences::getLowResSize(), save ? 800 : 600);
        EXPECT_EQ(storedInFile("low-res-size"), save ? QStringLiteral("800") : QStringLiteral("600"));
    }
}

TEST_F(ImagesPrefsTest, SaveAndClosePutsAStoredQualityOntoTheHundredthsAndLeavesOneOffTheListAlone)
{
    startWithProject();
    // For 0.567 the item shown is 0.56, so the hundredths are cut off and not rounded, which would
    // give 0.57.
    const struct
    {
        const char *stored;
        const char *saved;
    } cases[] = {
        {"0.567", "0.56"}, // off the grid: the item the selector shows
        {"0.75", "0.75"},  // an item's value within 0.001: kept as written
        {"0.3", "0.3"},    // below the list: no item, nothing committed
        {"1.2", "1.2"},    // above it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Replaces the preferences while the project stays open, so that each dialog starts from
        // its own case's value.
        storeSettings(QByteArray("<low-res-resolution>") + c.stored + "</low-res-resolution>");
        inPreferences([&](UserPreferences &dialog) {
            // Nothing in the section is touched, so a changed value can only come from saving.
            openSection(dialog, QStringLiteral("Images"));
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
        EXPECT_EQ(storedInFile("low-res-resolution"), QString::fromLatin1(c.saved));
    }
}

TEST_F(ImagesPrefsTest, TheQualityRadiosAndCheckBoxesStoreTheirChoiceAtOnce)
{
    // check-res starts false so that the one click on its box below turns it on. rotate-on-import
    // has no element and starts on, as its first click stores false.
    storeSettings("<check-res>false</check-res>");
    startWithProject();
    inPreferences([&](UserPreferences &dialog) {
        PreferencesSection *section = openSection(dialog, QStringLiteral("Images"));
        ASSERT_NE(section, nullptr);
        // No fast-scaling element: the faster quality.
        EXPECT_TRUE(test::findButton(section, QStringLiteral("Normal quality (faster)"))->isChecked());
        // The slower quality goes first because the faster one is already selected; clicking back
        // then stores an explicit true where there was no element.
        clickChoice(section, QStringLiteral("Super high quality (very slow when adding images)"));
        EXPECT_EQ(PreferencesFile::getPreference(QStringLiteral("fast-scaling")), QStringLiteral("false"));
        clickChoice(section, QStringLiteral("Normal quality (faster)"));
        EXPECT_EQ(PreferencesFile::getPreference(QStringLiteral("fast-scaling")), QStringLiteral("true"));

        const QString rotate
            = QStringLiteral("<html>Rotate images based on Exif-Data rotation.<p><b>Note:</b> This "
                             "will <i>not</i> rotate your original High-Res Image");
        clickChoice(section, rotate);
        EXPECT_EQ(PreferencesFile::getPreference(QStringLiteral("rotate-on-import")),
                  QStringLiteral("false"));
        clickChoice(section, QStringLiteral("<html>Show resolution warnings"));
        EXPECT_EQ(PreferencesFile::getPreference(QStringLiteral("check-res")), QStringLiteral("true"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    // The choices were in memory at once; after Save & Close the file must hold them too.
    EXPECT_EQ(storedInFile("fast-scaling"), QStringLiteral("true"));
    EXPECT_EQ(storedInFile("rotate-on-import"), QStringLiteral("false"));
    EXPECT_EQ(storedInFile("check-res"), QStringLiteral("true"));
}

} // namespace
} // namespace orvella
