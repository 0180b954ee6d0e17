/*
 * Tests the projection's settings dialog: how missing numbers are filled in, what is refused, and
 * what reaches the preferences file. Preferences are set first, then a ProjectionSettings is made
 * from them, and whileShown acts in the dialog while showDialog is running. The results are read
 * back from the object, from the raw file or from reloaded preferences, so a value merely shown in
 * a field is told apart from one that was stored.
 */
#include "projection/ui/ProjectionSettings.h"

#include "base/XmlUtils.h"
#include "base/settings/ProjectionPreferences.h"
#include "lab/PriceList.h"

#include "support/EventWait.h"
#include "support/DialogDriver.h"
#include "support/OutsideTool.h"
#include "support/ProjectionFixture.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using PP = ProjectionPreferences;

class ProjectionSettingsTest : public test::ProjectionFixture
{
protected:
    // Fields are found by object name, and the answer is null when the dialog has no line edit of
    // that name.
    QLineEdit *field(const ProjectionSettings &settings, const char *name) const
    {
        return settings.dialog()->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    // Shows the dialog and plays the person in it; answers what showDialog answered.
    bool whileShown(ProjectionSettings &settings, const std::function<void(QDialog &)> &act)
    {
        // The watch is set before showDialog, which answers only when the dialog is finished; the
        // action therefore runs from inside that call. The check on fired() catches a dialog that
        // never appeared, where the action's own checks would have been skipped silently.
        std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(
            QStringLiteral("Projection Sales Settings"), [&act](QWidget *window) { act(*static_cast<QDialog *>(window)); });
        const bool saved = settings.showDialog(nullptr);
        EXPECT_TRUE(watch->fired());
        return saved;
    }

    // A file that cannot be opened gives empty bytes, so the caller first asserts that the
    // preferences were saved.
    QByteArray fileBytes() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ProjectionSettingsTest, MissingValuesAreCorrectedToSquarePixels)
{
    struct Case
    {
        double areaWidth;
        double areaHeight;
        int resolutionWidth;
        int resolutionHeight;
        double correctedWidth;
        double correctedHeight;
    };
    // The missing side follows from the resolution: 12 wide at 1024 x 768 gives 12 * 768 / 1024 =
    // 9. With both sides missing the width becomes 10, and 10 * 800 / 1280 gives 6.25.
    for (const Case &c : {Case{12, 0, 1024, 768, 12, 9}, Case{0, 0, 1280, 800, 10, 6.25}}) {
        PP::setArea(c.areaWidth, c.areaHeight);
        PP::setResolution(c.resolutionWidth, c.resolutionHeight);
        // A new object is made for each case, after the preferences it starts from are set.
        ProjectionSettings settings(nullptr);
        EXPECT_FALSE(settings.areValuesValid());
        settings.correctValues();
        EXPECT_DOUBLE_EQ(settings.values().areaWidth, c.correctedWidth);
        EXPECT_DOUBLE_EQ(settings.values().areaHeight, c.correctedHeight);
        EXPECT_TRUE(settings.areValuesValid());
    }
    PP::setArea(0, 0);
    PP::setResolution(0, 0);
    // With no stored resolution either, the numbers come from the screen handed to the
    // constructor.
    ProjectionSettings screenSized(QGuiApplication::primaryScreen());
    screenSized.correctValues();
    EXPECT_EQ(screenSized.values().resolutionWidth, QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_EQ(screenSized.values().resolutionHeight, QGuiApplication::primaryScreen()->geometry().height());
}

TEST_F(ProjectionSettingsTest, AWrongNumberIsRefusedAndCancelRestoresTheStoredValues)
{
    PP::setArea(40, 30);
    PP::setResolution(1024, 768);
    ASSERT_TRUE(PP::savePreferences().ok());
    // The stored file is the reference: after the refused Save and the Cancel it must be the same
    // byte for byte.
    const QByteArray before = fileBytes();
    ProjectionSettings settings(nullptr);
    const bool saved = whileShown(settings, [&](QDialog &dialog) {
        EXPECT_EQ(dialog.size(), QSize(368, 360));
        // A resolution has to be a whole number, so 1024.5 is what makes Save fail. The 55 for the
        // area is acceptable by itself and shows that Cancel takes back good entries as well.
        test::typeInto(field(settings, "resolutionWidth"), QStringLiteral("1024.5"));
        test::typeInto(field(settings, "areaWidth"), QStringLiteral("55"));
        test::clickButton(&dialog, QStringLiteral("Save"));
        EXPECT_TRUE(test::waitUntil(
            [] { return test::ScriptedUser::current().shownTitled(QStringLiteral("Unable to Save Settings")).size() == 1; }));
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(fileBytes(), before) << "nothing is stored";
    // Areas are shown with a decimal and resolutions without one, hence "40.0" beside "1024".
    EXPECT_EQ(field(settings, "areaWidth")->text(), QStringLiteral("40.0"));
    EXPECT_EQ(field(settings, "resolutionWidth")->text(), QStringLiteral("1024"));
    EXPECT_DOUBLE_EQ(settings.values().areaWidth, 40.0);
}

TEST_F(ProjectionSettingsTest, TheEditOrderPriceListSavesAnEmptyPriceList)
{
    PP::setArea(40, 30);
    PP::setResolution(1024, 768);
    PP::setPriceListFile(listPath(*wallPrints));
    ProjectionSettings settings(nullptr);
    // The list selected at the start is found through the file named in the preferences.
    ASSERT_NE(settings.getSelectedPriceList(), nullptr);
    EXPECT_EQ(settings.getSelectedPriceList()->getListID(), wallPrints->getListID());
    const bool saved = whileShown(settings, [&](QDialog &dialog) {
        auto *box = dialog.findChild<QComboBox *>();
        auto *useSelected = dialog.findChild<QCheckBox *>();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(useSelected, nullptr);
        EXPECT_EQ(box->count(), 2);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(useSelected->text(), QStringLiteral("Use price list selected in Edit / Order screen"));
        // Ticking the box hands the choice to the other screen, so the list here is switched off
        // and the selected price list becomes null.
        test::click(useSelected);
        EXPECT_FALSE(box->isEnabled());
        test::clickButton(&dialog, QStringLiteral("Save"));
    });
    EXPECT_TRUE(saved);
    EXPECT_EQ(settings.getSelectedPriceList(), nullptr);
    // With --noout xmllint just parses the file, and exit code 0 means that the XML is well
    // formed.
    const test::OutsideToolRun lint = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), settingsPath()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    const auto document = XmlUtils::getDocument(settingsPath());
    ASSERT_TRUE(document.ok());
    const pugi::xml_node root = document.value()->document_element();
    EXPECT_STREQ(root.name(), "Projection-Preference");
    // The element itself must be there although it has no text, so an emptied choice differs from
    // one that was never written.
    EXPECT_TRUE(root.child("price-list"));
    EXPECT_TRUE(XmlUtils::getNodeValue(root.child("price-list")).isEmpty());
    EXPECT_EQ(XmlUtils::getNodeValue(root.child("area-width")), QStringLiteral("40.0"));
    EXPECT_EQ(XmlUtils::getNodeValue(root.child("res-height")), QStringLiteral("768"));
}

TEST_F(ProjectionSettingsTest, AChosenPriceListAndTheValuesAreSavedTogether)
{
    ProjectionSettings settings(nullptr);
    // This test stores no area or resolution itself, so the values are made valid before the
    // dialog opens.
    settings.correctValues();
    const bool saved = whileShown(settings, [&](QDialog &dialog) {
        auto *box = dialog.findChild<QComboBox *>();
        // No price list was set here, and one click on the check box enables the list, the reverse
        // of the test above.
        test::click(dialog.findChild<QCheckBox *>());
        ASSERT_TRUE(box->isEnabled());
        box->setCurrentIndex(box->findText(QStringLiteral("Retail")));
        // These numbers give 1000 / 50 = 20 pixels across and 750 / 30 = 25 down. The pixels are
        // not square, yet the values are saved as typed: correction fills in missing numbers and
        // leaves given ones alone.
        test::typeInto(field(settings, "areaWidth"), QStringLiteral("50"));
        test::typeInto(field(settings, "areaHeight"), QStringLiteral("30"));
        test::typeInto(field(settings, "resolutionWidth"), QStringLiteral("1000"));
        test::typeInto(field(settings, "resolutionHeight"), QStringLiteral("750"));
        test::clickButton(&dialog, QStringLiteral("Save"));
    });
    EXPECT_TRUE(saved);
    // The preferences are read again before the checks, so that the numbers come from what was
    // stored.
    PP::reloadPrefs();
    EXPECT_DOUBLE_EQ(PP::getAreaWidth(), 50.0);
    EXPECT_DOUBLE_EQ(PP::getAreaHeight(), 30.0);
    EXPECT_EQ(PP::getResolutionWidth(), 1000);
    EXPECT_EQ(PP::getResolutionHeight(), 750);
    // Comparing QFileInfo objects compares the files, so two spellings of one path still match.
    EXPECT_EQ(QFileInfo(PP::getPriceListFile()), QFileInfo(listPath(*retail)));
}

} // namespace
} // namespace orvella
