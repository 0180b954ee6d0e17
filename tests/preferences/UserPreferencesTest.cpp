/*
 * Tests the preferences dialog as a whole: its layout and section list, what Save & Close writes,
 * which parts of the main window are refreshed, and what Cancel restores. Tests on the dialog
 * start the program with a project and work inside inPreferences, where sections are opened by
 * name and choices are clicked by their label. Settings change in memory as soon as a choice is
 * clicked, so the outcome depends on the closing step: saving writes them to the files, while
 * Cancel and the close box bring back what the file says. Some tests put a folder in place of a
 * settings file to make the write fail.
 */
#include "preferences/UserPreferences.h"

#include "base/UserDialogs.h"
#include "base/settings/ProjectionPreferences.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/ViewerPreferences.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "preferences/QualityPercentage.h"
#include "widgets/spinner/SpinnerControl.h"
#include "widgets/spinner/SpinnerListModel.h"

#include "preferences/PreferencesDialogFixture.h"
#include "support/ModuleRefreshCount.h"
#include "support/OutsideTool.h"
#include "support/ScriptedUser.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

namespace orvella {
namespace {

class UserPreferencesTest : public test::PreferencesDialogFixture
{
protected:
    // Leaves the judgement to xmllint, whose exit code is not 0 for a file it cannot parse. With
    // --noout it prints only its complaints, which go into the failure message.
    static void expectWellFormed(const QString &file)
    {
        const test::OutsideToolRun lint
            = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
        EXPECT_EQ(lint.exitCode, 0) << file.toStdString() << ": " << lint.output.toStdString();
    }
};

// Needs no running program, as the model comes from a static function, so this is a plain TEST
// without the fixture.
TEST(UserPreferencesQualityList, HoldsFiftyOneItemsMadeByRepeatedAdditionAndLabelledByTheirPercent)
{
    const std::unique_ptr<SpinnerListModel> model = UserPreferences::getSpinQualityModel();
    const QVariantList &items = model->getList();
    // From 50 to 100 percent in steps of one, both ends included: 100 - 50 + 1 = 51.
    ASSERT_EQ(items.size(), 51);
    const struct
    {
        int index;
        double value;
        const char *label;
    } samples[] = {
        {0, 0.5, "50%"},
        {6, 0.56, "56%"},
        {40, 0.9000000000000004, "90%"}, // 0.01 added forty times, not 0.9
        {50, 1.0000000000000004, "100%"},
    };
    for (const auto &sample : samples) {
        SCOPED_TRACE(sample.index);
        const QualityPercentage item = items.at(sample.index).value<QualityPercentage>();
        // The comparison is exact on purpose. Item 40 carries the rounding error of forty
        // additions, so a list computed as 0.5 + 40 * 0.01 would fail here although its label
        // would be the same.
        EXPECT_EQ(item.getValue(), sample.value);
        EXPECT_EQ(items.at(sample.index).toString(), QString::fromLatin1(sample.label))
            << "the text the spinner shows";
    }
}

TEST_F(UserPreferencesTest, TheDialogListsItsSectionsBesideAnEmptyPanelCentredOnTheWindow)
{
    ImageMain &main = startWithProject();
    inPreferences([&](UserPreferences &dialog) {
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preferences"));
        // The order is part of the check, since the list is compared as a whole.
        EXPECT_EQ(sectionRows(dialog),
                  QStringList({"System",
                               "Images",
                               "Edit / Order",
                               "Light Table",
                               "Filing / Grouping",
                               "SlideShow",
                               "Compare Images",
                               "Ordering Preferences",
                               "Networking",
                               "Quill Ex Integration"}));
        EXPECT_EQ(dialog.size(), QSize(680, 490));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "not resizable";
        const QRect owner = main.frameGeometry();
        // A main window at x 100 that is 1000 wide puts the dialog's left edge at 100 + 500 - 300
        // = 300. The frame geometry is used, so the title bar counts in the height.
        EXPECT_EQ(dialog.pos(),
                  QPoint(owner.x() + owner.width() / 2 - 300, owner.y() + owner.height() / 2 - 225));
        EXPECT_EQ(test::findButton(&dialog, QStringLiteral("Cancel"))->width(), 85);
        EXPECT_EQ(test::findButton(&dialog, QStringLiteral("Save & Close"))->width(), 110);
        EXPECT_EQ(dialog.shownSection(), nullptr) << "no section is selected at first";

        // Both sections are opened in turn and both pointers are used afterwards, so switching
        // must hide the earlier section and not destroy it.
        PreferencesSection *images = openSection(dialog, QStringLiteral("Images"));
        PreferencesSection *editOrder = openSection(dialog, QStringLiteral("Edit / Order"));
        ASSERT_TRUE(images && editOrder);
        EXPECT_TRUE(editOrder->isVisible());
        EXPECT_FALSE(images->isVisible()) << "one section at a time";
        EXPECT_EQ(editOrder->parentWidget(), &dialog);
        // The section has to start to the right of the tree, not underneath it.
        EXPECT_GT(editOrder->geometry().left(), dialog.sectionTree()->geometry().right());
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(test::findWindow(QStringLiteral("Preferences")), nullptr);
}

TEST_F(UserPreferencesTest, WithoutALauncherFileThereIsNoSystemSectionAndNoFileIsWritten)
{
    // Removed before the program starts, so the dialog never sees a launcher file in this test.
    ASSERT_TRUE(QFile::remove(installation().laxFile()));
    startWithProject();
    inPreferences([&](UserPreferences &dialog) {
        // value(0) gives an empty string for an empty list, so a dialog without sections fails the
        // check instead of reading out of range.
        EXPECT_EQ(sectionRows(dialog).value(0), QStringLiteral("Images"));
        EXPECT_FALSE(sectionRows(dialog).contains(QStringLiteral("System")));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    EXPECT_FALSE(QFile::exists(installation().laxFile()));
    EXPECT_TRUE(test::ScriptedUser::current().shownTitled(QStringLiteral("Restart Ov Photaria")).empty());
}

TEST_F(UserPreferencesTest, SaveAndCloseWithNoChangeWritesBothSettingsFilesButNotTheLauncherFile)
{
    ImageMain &main = startWithProject();
    // With both files gone, finding them later proves that this Save & Close wrote them, even
    // though no choice was clicked.
    QFile::remove(preferencesFile());
    QFile::remove(projectionFile());
    const QByteArray launcher = installation().readLaxFile();
    // Created before the dialog opens, so it counts the refreshes caused by this one round.
    test::ModuleRefreshCount refreshes(main);
    inPreferences([&](UserPreferences &dialog) {
        // Opens the section that holds the memory limit, so the test covers a limit that was shown
        // but not changed.
        openSection(dialog, QStringLiteral("System"));
        // What the Light Table section's colour button stores.
        ViewerPreferences::setLightTableBackgroundColor(-16777216);
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    EXPECT_EQ(test::findWindow(QStringLiteral("Preferences")), nullptr);
    ASSERT_TRUE(QFile::exists(preferencesFile()));
    ASSERT_TRUE(QFile::exists(projectionFile()));
    expectWellFormed(preferencesFile());
    expectWellFormed(projectionFile());
    EXPECT_FALSE(test::fileBytes(preferencesFile()).contains("memory"))
        << "the launcher's limit is no setting";
    EXPECT_EQ(installation().readLaxFile(), launcher);
    // No message of any kind, so neither a restart note nor a failed save was reported.
    EXPECT_TRUE(test::ScriptedUser::current().shown().empty());

    // The light table takes its colours on every Save & Close; the rest only when asked.
    const LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    // The stored number -16777216 is 0xFF000000 read as a signed 32-bit value: full alpha with
    // red, green and blue at 0, which is opaque black.
    EXPECT_EQ(table->viewport()->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(refreshes.lightTableLists(), 0);
    EXPECT_EQ(refreshes.editorRebuilds(), 0);
    EXPECT_FALSE(refreshes.takeInvoicingRebuilt());
}

TEST_F(UserPreferencesTest, SaveAndCloseRefreshesEachModuleOnlyWhenASectionAskedForIt)
{
    ImageMain &main = startWithProject();
    struct Case
    {
        const char *name;
        // Runs with the dialog open, before Save & Close. It either sets the refresh request
        // directly or clicks a choice that should lead to one.
        std::function<void(UserPreferences &)> ask;
        int lightTableLists;
        int editorRebuilds;
        bool invoicing;
    };
    // Each row expects one kind of refresh at most, so a request that spills over to another
    // module shows up as a wrong count. The first row makes sure that saving alone triggers none.
    const Case cases[] = {
        {"nothing asked", [](UserPreferences &) {}, 0, 0, false},
        {"the light table's names",
         [](UserPreferences &dialog) { dialog.setLightTableRefresh(); },
         1,
         0,
         false},
        {"the price list in Edit/Order",
         [](UserPreferences &dialog) {
             openSection(dialog, QStringLiteral("Edit / Order"));
             clickChoice(&dialog, QStringLiteral("Show Price List in \"Edit/Order\" Screen"));
         },
         0,
         1,
         false},
        {"the crop layout of v3.0",
         [](UserPreferences &dialog) {
             openSection(dialog, QStringLiteral("Edit / Order"));
             clickChoice(&dialog, QStringLiteral("<html>Show crop-list and crop options as per v3.0"));
         },
         0,
         1,
         false},
        {"the ordering", [](UserPreferences &dialog) { dialog.setInvoicingRefresh(); }, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new counter for every case, so the numbers do not add up from one round to the next.
        test::ModuleRefreshCount refreshes(main);
        inPreferences([&](UserPreferences &dialog) {
            c.ask(dialog);
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
        // The editor may be rebuilt after the dialog has closed. For an expected 0 the condition
        // holds at once; a rebuild that never comes is reported by the count check below.
        test::waitUntil([&] { return refreshes.editorRebuilds() >= c.editorRebuilds; });
        EXPECT_EQ(refreshes.lightTableLists(), c.lightTableLists);
        EXPECT_EQ(refreshes.editorRebuilds(), c.editorRebuilds);
        EXPECT_EQ(refreshes.takeInvoicingRebuilt(), c.invoicing);
    }
    // The rebuilt crop panel sits in the editor's column, not loose over the editor.
    const QWidget *crops = ImageMain::getImageEditor()->findChild<QWidget *>(QStringLiteral("cropsPanel"));
    ASSERT_NE(crops, nullptr);
    EXPECT_NE(crops->parentWidget(), ImageMain::getImageEditor());
}

TEST_F(UserPreferencesTest, AFileThatCannotBeWrittenIsNamedAndTheDialogStaysWithTheEdits)
{
    startWithProject();
    // Each settings file is blocked once while the other stays writable, which shows that one
    // failure does not stop the other write.
    for (const QString &blocked : {preferencesFile(), projectionFile()}) {
        SCOPED_TRACE(blocked.toStdString());
        // Both plain files go first, then a folder that may be left at the blocked path, as
        // QFile::remove does not delete folders.
        QFile::remove(preferencesFile());
        QFile::remove(projectionFile());
        QDir(blocked).removeRecursively();
        // A folder where the file belongs: nothing can replace it.
        ASSERT_TRUE(QDir().mkpath(blocked));
        const QString other = blocked == preferencesFile() ? projectionFile() : preferencesFile();
        // A fresh record of messages for each round; otherwise the second round would also count
        // the failure of the first.
        test::ScriptedUser::install();
        bool stayed = false;
        inPreferences([&](UserPreferences &dialog) {
            openSection(dialog, QStringLiteral("Images"));
            clickChoice(&dialog, QStringLiteral("<html>Show resolution warnings"));
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
            // Read between the two clicks, because Cancel closes the dialog and the answer would
            // be lost.
            stayed = dialog.isVisible();
            // The failed save left the dialog open, so it still has to be closed for inPreferences
            // to finish.
            test::clickButton(&dialog, QStringLiteral("Cancel"));
        });
        EXPECT_TRUE(stayed);
        const auto shown = test::ScriptedUser::current().shownTitled(QStringLiteral("Could not save"));
        ASSERT_EQ(shown.size(), 1u);
        // The message must contain the full path of the blocked file, so the user can tell which
        // of the two failed.
        EXPECT_TRUE(shown.front().message.text.contains(blocked)) << shown.front().message.text.toStdString();
        EXPECT_EQ(shown.front().message.messageKind, UserDialogs::WARNING_MESSAGE);
        // This file was deleted at the start of the round, so its presence shows that it was
        // written now.
        EXPECT_TRUE(QFile::exists(other)) << "the rest of Save & Close ran";
        // The folder must go before the next round, which expects this path to be writable; left
        // there, it would cause a second failure.
        QDir(blocked).removeRecursively();
    }
}

TEST_F(UserPreferencesTest, CancelAfterASaveThatFailedShowsTheModulesWithTheStoredSettingsAgain)
{
    startWithProject();
    const LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    const QColor stored = table->viewport()->palette().color(QPalette::Base);
    // The edit below sets black, so a table that was black from the start could not show any
    // difference.
    ASSERT_NE(stored, QColor(Qt::black));
    // A QPointer turns null when its widget is destroyed. That is how the test tells a rebuilt
    // crop panel from one that merely stayed in place.
    const auto cropPanel = [] {
        return QPointer<QWidget>(
            ImageMain::getImageEditor()->findChild<QWidget *>(QStringLiteral("cropsPanel")));
    };
    const QPointer<QWidget> panelBefore = cropPanel();
    ASSERT_NE(panelBefore, nullptr);
    // A folder where the file belongs: nothing can replace it.
    QFile::remove(preferencesFile());
    // The folder is made before the dialog opens and stays until the end, so Cancel has to work
    // while the file still cannot be written.
    ASSERT_TRUE(QDir().mkpath(preferencesFile()));
    QColor unsaved;
    QPointer<QWidget> panelAfterSave;
    bool rebuiltBySave = false;
    inPreferences([&](UserPreferences &dialog) {
        openSection(dialog, QStringLiteral("Edit / Order"));
        clickChoice(&dialog, QStringLiteral("Show Price List in \"Edit/Order\" Screen"));
        // What the Light Table section's colour button stores.
        ViewerPreferences::setLightTableBackgroundColor(-16777216);
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
        ASSERT_TRUE(dialog.isVisible());
        // Taken after the failed save and before Cancel, the one moment when the table shows the
        // unsaved colour.
        unsaved = table->viewport()->palette().color(QPalette::Base);
        panelAfterSave = cropPanel();
        // Rebuilt means that the old panel is gone and a new one has been found. Either half alone
        // would also fit a panel that was only removed, or one that never changed.
        rebuiltBySave = panelBefore.isNull() && !panelAfterSave.isNull();
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
    // Exactly one message: the save reported its failure, and Cancel added none of its own.
    ASSERT_EQ(test::ScriptedUser::current().shownTitled(QStringLiteral("Could not save")).size(), 1u);
    EXPECT_EQ(unsaved, QColor(Qt::black)) << "the failed save showed what was edited";
    EXPECT_TRUE(rebuiltBySave) << "the failed save rebuilt the editor's crop panel";

    EXPECT_EQ(table->viewport()->palette().color(QPalette::Base), stored);
    // The panel made by the failed save must itself be destroyed, since it was built from settings
    // that Cancel has dropped. The check below then makes sure that a replacement exists.
    EXPECT_TRUE(panelAfterSave.isNull()) << "Cancel rebuilt it with the stored settings";
    EXPECT_NE(cropPanel(), nullptr);
    QDir(preferencesFile()).removeRecursively();
}

TEST_F(UserPreferencesTest, CancelAndTheCloseBoxPutBackWhatTheFileSays)
{
    startWithProject();
    // rotate-on-import stored, fast-scaling absent (its default: true).
    writeFile(QStringLiteral("Orvella/System Preferences/Preferences.xml"),
              "<?xml version=\"1.0\" "
              "encoding=\"UTF-8\"?><System-Preference><rotate-on-import>false</rotate-on-import>"
              "<default-cropset-ar-v4>1.25</default-cropset-ar-v4></System-Preference>");
    // The program is already running with its earlier settings, so the file just written has to be
    // read in explicitly.
    PreferencesFile::reloadPrefs();
    struct Change
    {
        const char *section;
        const char *choice;
    };
    const Change changes[] = {
        {"Images",
         "<html>Rotate images based on Exif-Data rotation.<p><b>Note:</b> This will <i>not</i> rotate "
         "your original High-Res Image"},
        {"Images", "Super high quality (very slow when adding images)"},
        {"Edit / Order", "Never add new crop masks"},
        {"Edit / Order", "Select the first crop mask with orders"},
    };
    // The second round starts from what the first one restored, so a setting left behind by Cancel
    // would also upset the close box round.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Cancel");
        test::ModuleRefreshCount refreshes(window());
        inPreferences([&](UserPreferences &dialog) {
            for (const Change &change : changes) {
                openSection(dialog, QString::fromLatin1(change.section));
                clickChoice(&dialog, QString::fromLatin1(change.choice));
            }
            // The last change leaves the Edit / Order section open, so the combo box is looked for
            // there. Reordering the changes could make this search the wrong section.
            QComboBox *aspect = dialog.shownSection()->findChild<QComboBox *>();
            ASSERT_NE(aspect, nullptr);
            test::pressKey(aspect, Qt::Key_Down);
            // These checks prove that every edit took hold in memory first. Rotation went from
            // false to true, fast scaling from its default true to false, and one key press moved
            // the aspect ratio from 1.25 to 1.0.
            EXPECT_TRUE(ImagePreferences::getRotateOnImport());
            EXPECT_FALSE(ImagePreferences::getUseFastScaling());
            EXPECT_EQ(ImagePreferences::getCAutoCropMask(), 1);
            EXPECT_FALSE(ImagePreferences::getPreferOrderedCropMask());
            EXPECT_EQ(ImagePreferences::getDefaultCropSetAR(), 1.0);
            if (closeBox)
                dialog.close();
            else
                test::clickButton(&dialog, QStringLiteral("Cancel"));
        });
        EXPECT_FALSE(ImagePreferences::getRotateOnImport());
        // A setting that was absent must be absent again, not stored with its default. The getter
        // below could not tell the two apart, as it answers true either way.
        EXPECT_EQ(PreferencesFile::getPreference(QStringLiteral("fast-scaling")), QString());
        EXPECT_TRUE(ImagePreferences::getUseFastScaling());
        EXPECT_EQ(PreferencesFile::getPreference(QStringLiteral("default-c-auto-crop-mask")), QString());
        EXPECT_TRUE(ImagePreferences::getPreferOrderedCropMask());
        EXPECT_EQ(ImagePreferences::getDefaultCropSetAR(), 1.25);
        // No save was tried here, so the modules never showed the edits and have nothing to take
        // back. Cancel after a failed save is the case that does rebuild.
        EXPECT_EQ(refreshes.editorRebuilds(), 0) << "no panel rebuilt";
        EXPECT_EQ(refreshes.lightTableLists(), 0);
    }
}

TEST_F(UserPreferencesTest, WhatSaveAndCloseKeptIsThereAfterTheProgramStartsAgain)
{
    startWithProject();
    inPreferences([&](UserPreferences &dialog) {
        PreferencesSection *images = openSection(dialog, QStringLiteral("Images"));
        ASSERT_NE(images, nullptr);
        for (SpinnerControl *spinner : images->findChildren<SpinnerControl *>()) {
            // Hidden spinners are skipped, as a user could not type into them. Every visible one
            // gets 800, so the test need not know which of them is the low resolution size.
            if (spinner->isVisible())
                test::typeInto(spinner->findChild<QLineEdit *>(), QStringLiteral("800"));
        }
        // What the Light Table section's colour button stores for black.
        ViewerPreferences::setLightTableBackgroundColor(-16777216);
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    // The program is stopped before the settings are reloaded, so the values found below come from
    // the file and not from memory.
    stop();
    // A new start reads the settings from their file.
    PreferencesFile::reloadPrefs();
    // Started with another project name, which shows that these settings do not belong to the
    // project they were changed in.
    startWithProject(QStringLiteral("Jones"));
    EXPECT_EQ(ImagePreferences::getLowResSize(), 800);
    const LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    EXPECT_EQ(table->viewport()->palette().color(QPalette::Base), QColor(Qt::black));
    inPreferences([&](UserPreferences &dialog) {
        PreferencesSection *images = openSection(dialog, QStringLiteral("Images"));
        ASSERT_NE(images, nullptr);
        bool shown = false;
        // One visible spinner with 800 is enough, since the section may adjust what was typed into
        // the others.
        for (SpinnerControl *spinner : images->findChildren<SpinnerControl *>())
            shown = shown || (spinner->isVisible() && spinner->findChild<QLineEdit *>()->text() == "800");
        EXPECT_TRUE(shown);
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
}

} // namespace
} // namespace orvella
