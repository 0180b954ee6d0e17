/*
 * Opens a project bound to one lab where that lab is not installed and follows the conversion
 * through its windows, by menu, click and key. SetUp puts the project on disk, openConversion goes
 * from Open Project to the Choose A Lab window, and each test then cancels there or picks a lab.
 * The outcome is read from ImageMain, StudioPreferences and the project's registry file.
 */
#include "lab/ui/ChooseLabForNorlithProjectConversion.h"
#include "project/ui/OpenProject.h"

#include "lab/ui/LabChooserTestKit.h"
#include "base/settings/StudioPreferences.h"

#include <QTableView>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ScriptedUser;

// A project of the production edition (lab id "997421") opened from Open Project in an
// installation without a lab of its own.
class ChooseLabConversionTest : public test::LabChooserTestKit
{
protected:
    void SetUp() override
    {
        LabChooserTestKit::SetUp();
        const IoStatus written = test::writeProductionEditionProject(
            pathInHome(QStringLiteral("Orvella/Projects")), QStringLiteral("03042024050607"), QStringLiteral("Norlith Job"));
        ASSERT_TRUE(written.ok()) << written.errorMessage().toStdString();
    }

    // Opens the project from Open Project and answers "Continue"; the chooser it leads to.
    QWidget *openConversion()
    {
        test::chooseMenuItem(&mainWindow(), {QStringLiteral("File"), QStringLiteral("Open Project")});
        // Either wait can run out; the null returned then is caught by the ASSERT_NE that opens
        // each test.
        m_open = test::waitForWindow(test::welcomeTitle(), 20000);
        if (!m_open)
            return nullptr;
        clickRow(projectTable(m_open), 0, true);
        return test::waitForWindow(QStringLiteral("Choose A Lab"), 20000);
    }

    // A missing button counts as not idle, so a wait on this ends only once Open is there and
    // enabled.
    static bool isIdle(const QWidget *dialog)
    {
        const QAbstractButton *open = test::findButton(dialog, QStringLiteral("Open"));
        return open && open->isEnabled();
    }

    // Null until openConversion has run.
    QWidget *m_open = nullptr;
};

TEST_F(ChooseLabConversionTest, CancelAbandonsTheOpeningWithoutAWord)
{
    QWidget *chooser = openConversion();
    ASSERT_NE(chooser, nullptr);
    EXPECT_NE(test::findButton(chooser, QStringLiteral("Set Lab >")), nullptr);
    // The one message so far is the question answered with "Continue"; the same count after Cancel
    // proves that nothing followed.
    EXPECT_EQ(ScriptedUser::current().shownCount(), 1u);
    test::clickButton(chooser, QStringLiteral("Cancel"));
    ASSERT_TRUE(test::waitUntil([&] { return isIdle(m_open); }));
    // A message still waiting in the event queue when Open is enabled again gets its chance to
    // show before the second count.
    QCoreApplication::processEvents();
    EXPECT_EQ(ScriptedUser::current().shownCount(), 1u) << "no message after the question";
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    test::clickButton(m_open, QStringLiteral("Cancel"));
}

TEST_F(ChooseLabConversionTest, TheDemoLabIsWarnedOfAndAChosenLabBindsTheProject)
{
    installCatalogue(QStringLiteral("1"), QStringLiteral("Northbrook Demo Photo Lab"));
    installCatalogue(QStringLiteral("7"), QStringLiteral("Lab A"));
    // The chooser starts on the remembered lab, so the demo lab is current without a key press.
    StudioPreferences::setLastSelectedLab(QStringLiteral("1"));
    QWidget *chooser = openConversion();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(comboCurrent(chooser), QStringLiteral("Northbrook Demo Photo Lab"));
    // The default answer is the first button, "Cancel": the chooser stays.
    test::clickButton(chooser, QStringLiteral("Set Lab >"));
    ASSERT_TRUE(test::waitUntil([] { return shownTitled(QStringLiteral("Demo Lab Warning")) == 1; }));
    EXPECT_TRUE(chooser->isVisible());

    test::pressKey(chooser->findChild<QComboBox *>(), Qt::Key_Up);
    ASSERT_EQ(comboCurrent(chooser), QStringLiteral("Lab A"));
    test::clickButton(chooser, QStringLiteral("Set Lab >"));
    ASSERT_TRUE(test::waitUntil([] { return ImageMain::getProject() != nullptr; }));
    EXPECT_EQ(ImageMain::getProject()->getProjectName(), QStringLiteral("Norlith Job"));
    EXPECT_EQ(ImageMain::getProject()->getLabID(), QStringLiteral("7"));
    EXPECT_EQ(StudioPreferences::getLastSelectedLab(), QStringLiteral("7"));
    // The binding must reach the disk too: the registry entry carries the new lab id 7.
    EXPECT_TRUE(fileBytes(registryFile("03042024050607")).contains("|-|-|7|-|-|"));
}

} // namespace
} // namespace orvella
