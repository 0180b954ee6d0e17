/*
 * Drives the light table's tool box with simulated clicks and key presses, then checks the
 * project's images and the messages that follow. The helpers choose a tab by its text and then
 * look for input widgets only inside the current tab page, so a tab has to be chosen before its
 * fields are looked up. The version given to openPanelProject decides whether sorting by another
 * key or renaming is refused. Messages are collected by title over the whole test, which is why
 * later checks count them or take the last one.
 */
#include "lighttable/LightTablePanelFixture.h"

#include "editor/ImageEditor.h"
#include "framework/GuiThreadCheck.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class LightTablePanelToolBoxTest : public test::LightTablePanelFixture
{
protected:
    // Clicks the tool box's tab of that text.
    static void chooseTab(LightTableToolBox *box, const QString &text)
    {
        auto *tabs = box->findChild<QTabWidget *>();
        // ASSERT macros return from the enclosing function, so the helpers that use them have to
        // return void.
        ASSERT_NE(tabs, nullptr);
        for (int index = 0; index < tabs->count(); ++index) {
            if (tabs->tabText(index) == text) {
                // The click goes through the tab bar's own mouse handling, so a tab that cannot be
                // selected leaves the current index unchanged and fails the next assertion.
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
                ASSERT_EQ(tabs->currentIndex(), index);
                return;
            }
        }
        FAIL() << "no tab " << text.toStdString();
    }

    // Keeps the order of the vector, so comparing the result checks the sequence as well as the
    // members.
    static QStringList names(const std::vector<std::shared_ptr<ImageData>> &images)
    {
        QStringList list;
        for (const auto &image : images)
            list << image->getName();
        return list;
    }

    // Sorts the viewed group from the Sort tab: the key chosen by keys, the order by its radio.
    void sortBy(LightTableToolBox *box, int keyIndex, const char *order)
    {
        chooseTab(box, QStringLiteral("Sort"));
        // The search starts at the current page so that a combo box on another tab cannot be
        // picked up.
        auto *keys = box->findChild<QTabWidget *>()->currentWidget()->findChild<QComboBox *>();
        keys->setFocus();
        // Home selects the first entry whatever was chosen before, so the Down presses count from
        // a known place: keyIndex 1 is Home and one Down.
        QTest::keyClick(keys, Qt::Key_Home);
        for (int step = 0; step < keyIndex; ++step)
            QTest::keyClick(keys, Qt::Key_Down);
        ASSERT_EQ(keys->currentIndex(), keyIndex);
        test::click(box->findChild<QRadioButton *>(QLatin1String(order)));
        test::clickButton(box, QStringLiteral("Sort"));
    }

    // A new fixture object is made for each test, so each test gets its own folder, which is
    // deleted with its contents afterwards.
    QTemporaryDir m_folder;
};

TEST_F(LightTablePanelToolBoxTest, TheToggleShowsTheBoxWithItsTabsAndClosingOrAnotherTabReleasesIt)
{
    openPanelProject();
    LightTableToolBox *box = openToolBox();
    ASSERT_NE(box, nullptr);
    auto *tabs = box->findChild<QTabWidget *>();
    QStringList texts;
    for (int index = 0; index < tabs->count(); ++index)
        texts << tabs->tabText(index);
    EXPECT_EQ(texts, QStringList({"Sort", "Rename", "Relink", "Print"}));
    EXPECT_TRUE(toolBoxToggle()->isChecked());

    // First way out: Escape on the box itself must also uncheck the toggle and clear the panel's
    // pointer to the box.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Tool Box")));
    EXPECT_FALSE(toolBoxToggle()->isChecked());
    EXPECT_EQ(panel()->getToolBox(), nullptr);

    // Second way out: the box is opened afresh, then the main window is switched to another tab.
    ASSERT_NE(openToolBox(), nullptr);
    QTabWidget *mainTabs = window().getTabbedPane();
    const int editor = mainTabs->indexOf(ImageMain::getImageEditor());
    // A click on a disabled tab selects nothing, so the editor's tab is enabled by hand first.
    mainTabs->setTabEnabled(editor, true);
    QTest::mouseClick(mainTabs->tabBar(), Qt::LeftButton, {}, mainTabs->tabBar()->tabRect(editor).center());
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Tool Box")));
    EXPECT_FALSE(toolBoxToggle()->isChecked());
}

// One sort: the project version, what is chosen in the Sort tab, and the outcome expected for the
// Family group.
struct LightTablePanelSortCase
{
    double version;
    // Index in the key combo box; 0 is the entry for the name.
    int key;
    // Object name of the radio button to click.
    const char *order;
    QStringList family; // Zoo.jpg, IMG_0042.jpg before
    bool oldProjectMessage;
};

class LightTablePanelSortTest : public LightTablePanelToolBoxTest,
                                public ::testing::WithParamInterface<LightTablePanelSortCase>
{};

TEST_P(LightTablePanelSortTest, SortingByNameOrdersTheGroupAndAnOldProjectSortsOnlyByName)
{
    const LightTablePanelSortCase &c = GetParam();
    openPanelProject(c.version);
    chooseGroup(group("Family"));
    LightTableToolBox *box = openToolBox();
    ASSERT_NE(box, nullptr);
    sortBy(box, c.key, c.order);
    if (c.oldProjectMessage) {
        ASSERT_TRUE(waitForMessage(QStringLiteral("Message")));
        EXPECT_EQ(shownTitled(QStringLiteral("Message")).back().message.text,
                  "<html>Unfortunately, projects made before version<p>4.0 can only sort by name.");
    } else {
        EXPECT_TRUE(shownTitled(QStringLiteral("Message")).empty());
    }
    EXPECT_EQ(names(group("Family")->getImageDataList()), c.family);
}

// Only the first row changes the group's order. In the last row the sort is refused, so the
// expected list is the starting order, Zoo.jpg before IMG_0042.jpg.
INSTANTIATE_TEST_SUITE_P(
    Keys, LightTablePanelSortTest,
    ::testing::Values(LightTablePanelSortCase{1.3, 0, "ascending", {"IMG_0042.jpg", "Zoo.jpg"}, false},
                      LightTablePanelSortCase{1.2, 0, "descending", {"Zoo.jpg", "IMG_0042.jpg"}, false},
                      LightTablePanelSortCase{1.2, 1, "ascending", {"Zoo.jpg", "IMG_0042.jpg"}, true}));

TEST_F(LightTablePanelToolBoxTest, RelinkPointsOriginalsAtTheFolderAndListsEveryImageNotFound)
{
    ASSERT_TRUE(m_folder.isValid());
    openPanelProject();
    struct Case
    {
        QStringList filesInFolder;
        QString text;
        QString list;
    };
    // The rows run in turn on one open project, each with a folder of its own. In the second row
    // only beach.jpg is present, so one file is relinked and the other two are listed in the
    // project's order. With nothing missing, both the closing sentence and the list are absent.
    const std::vector<Case> cases{
        {{}, "<html>0 files successfully relinked.<p>Unable to relink the following images:<p>",
         "IMG_0042.jpg, beach.jpg, Zoo.jpg"},
        {{"beach.jpg"}, "<html>1 files successfully relinked.<p>Unable to relink the following images:<p>",
         "IMG_0042.jpg, Zoo.jpg"},
        {{"IMG_0042.jpg", "beach.jpg", "Zoo.jpg"}, "<html>3 files successfully relinked.", QString()},
    };
    LightTableToolBox *box = openToolBox();
    ASSERT_NE(box, nullptr);
    chooseTab(box, QStringLiteral("Relink"));
    auto *field = box->findChild<QTabWidget *>()->currentWidget()->findChild<QLineEdit *>();
    EXPECT_EQ(field->text(), "/photos") << "the folder of the first original";
    for (std::size_t at = 0; at < cases.size(); ++at) {
        const Case &c = cases[at];
        SCOPED_TRACE(c.text.toStdString());
        const QString folder = m_folder.filePath(QString::number(at));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString &name : c.filesInFolder) {
            // Opening for writing creates an empty file, which is enough for an image to be found
            // by its name.
            QFile file(folder + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        test::typeInto(field, folder);
        test::clickButton(box, QStringLiteral("Process"));
        // Messages of earlier rows stay on record, so row 0 waits for one message, row 1 for two;
        // otherwise the previous row's message would end the wait at once.
        ASSERT_TRUE(waitForMessage(QStringLiteral("Relink Complete"), at + 1));
        const UserDialogs::Message shown = shownTitled(QStringLiteral("Relink Complete")).back().message;
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.listText, c.list);
        for (const QString &name : c.filesInFolder)
            EXPECT_EQ(image(name)->getOriginalFile(), folder + "/" + name);
    }
    // The last row used folder 2, so that path must have reached the image's data file on disk and
    // not just the object in memory.
    EXPECT_TRUE(test::fileBytes(image("Zoo.jpg")->getDataFile()).contains(m_folder.filePath("2/Zoo.jpg").toUtf8()))
        << "the record is saved";

    // The path exists but is a file, not a folder, and must be refused.
    QFile file(m_folder.filePath("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    test::typeInto(field, file.fileName());
    test::clickButton(box, QStringLiteral("Process"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("Invalid Path")));
    EXPECT_EQ(shownTitled(QStringLiteral("Invalid Path")).back().message.text, "The location path is not valid.");
    // The count is still one for each row, so the refused path did not produce a relink report.
    EXPECT_EQ(shownTitled(QStringLiteral("Relink Complete")).size(), cases.size());
    EXPECT_EQ(GuiThreadCheck::violationCount(), 0);
}

TEST_F(LightTablePanelToolBoxTest, TheRenameTabOfAnOldProjectSaysItCannotRename)
{
    openPanelProject(1.2);
    LightTableToolBox *box = openToolBox();
    ASSERT_NE(box, nullptr);
    // Choosing the tab is enough to bring up the message; no button is pressed.
    chooseTab(box, QStringLiteral("Rename"));
    EXPECT_TRUE(waitForMessage(QStringLiteral("Cannot Rename Image(s)")));
}

} // namespace
} // namespace orvella
