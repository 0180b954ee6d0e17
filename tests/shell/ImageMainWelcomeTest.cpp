/*
 * Acts as the person in front of the welcome dialog while start-up waits for it. mainWindow()
 * passes the dialog to the test's callback, and what the callback clicks or presses decides how
 * the welcome ends: cancelled, with a listed project opened, or with a new one created. Once it
 * has returned, the tests look at the lasting results, such as ImageMain::getProject(), the window
 * title, the time in the registry and the lock on the project folder. Projects, remote hosts and
 * foreign locks have to be set up before mainWindow(), because the dialog is already showing when
 * the callback runs.
 */
#include "shell/ImageMainWelcome.h"

#include "framework/GuiThreadCheck.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ProjectLock.h"
#include "project/ui/ProjectOpening.h"

#include "project/ui/ProjectDialogsTestKit.h"
#include "shell/ImageMainMenus.h"
#include "shell/ImageMainState.h"
#include "support/LogCapture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orvella {
namespace {

using test::ScriptedUser;

// The welcome dialog as start-up shows it and waits for it.
class ImageMainWelcomeTest : public test::ProjectDialogsTestKit
{
protected:
    // An enabled Cancel button stands for a dialog that takes input. Tests use this to see that it
    // is still open, or that it has recovered from a failed opening.
    static bool isUsable(const QWidget *welcome)
    {
        const QAbstractButton *cancel = test::findButton(welcome, QStringLiteral("Cancel"));
        return welcome->isVisible() && cancel && cancel->isEnabled();
    }
    // "Open" is live only while a project of the list is selected.
    static bool canOpen(const QWidget *welcome)
    {
        // A missing button counts as not being able to open, so a negative expectation alone does
        // not prove that the button exists.
        const QAbstractButton *open = test::findButton(welcome, QStringLiteral("Open"));
        return open && open->isEnabled();
    }
};

struct ImageMainWelcomeSizeCase
{
    bool remoteHosts;
    QSize size;
};

// The base is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ImageMainWelcomeSizeTest : public ImageMainWelcomeTest,
                                 public ::testing::WithParamInterface<ImageMainWelcomeSizeCase>
{
};

TEST_P(ImageMainWelcomeSizeTest, TheWelcomeOffersBothWaysAtItsSizeCentredOnTheScreen)
{
    const ImageMainWelcomeSizeCase &c = GetParam();
    // The host has to be known before the dialog is built, since it decides which of the two sizes
    // the dialog gets.
    if (c.remoteHosts)
        addRemoteHost();
    // The expectations inside the callback count for nothing if it never runs, so the flag is
    // checked afterwards.
    bool looked = false;
    ImageMain &main = mainWindow([&](QWidget *welcome) {
        looked = true;
        EXPECT_EQ(welcome->size(), c.size);
        EXPECT_EQ(welcome->minimumSize(), welcome->maximumSize()) << "not resizable";
        EXPECT_FALSE(welcome->isModal());
        const QRect screen = welcome->screen()->geometry();
        // The Manhattan length adds the horizontal and vertical distance. Centres are whole
        // pixels, so rounding may put each axis off by one, and 1 + 1 is still accepted.
        EXPECT_LE((welcome->frameGeometry().center() - screen.center()).manhattanLength(), 2);
        const QAbstractButton *create = test::findButton(welcome, QStringLiteral("Create A New Project >"));
        ASSERT_NE(create, nullptr);
        EXPECT_EQ(create->toolTip(),
                  QStringLiteral("Create a new project and proceed to the add images screen"));
        EXPECT_EQ(create->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(
            test::findButton(welcome, QStringLiteral("Cancel"))->toolTip(),
            QStringLiteral("Cancel the opening or creating of a project and proceed to the main screen of "
                           "Ov Photaria"));
        EXPECT_EQ(test::findButton(welcome, QStringLiteral("Open"))->toolTip(),
                  QStringLiteral("Open the selected project in the list above"));
        // The list has the keyboard from the start, so arrow keys and Enter work without a click.
        EXPECT_EQ(QApplication::focusWidget(), projectTable(welcome));
        test::clickButton(welcome, QStringLiteral("Cancel"));
    });
    EXPECT_TRUE(looked);
    EXPECT_EQ(ImageMainState::startUpExitStatus(), -1);
    EXPECT_EQ(test::findWindow(test::welcomeTitle()), nullptr);
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_TRUE(main.menus().areProjCompsDisabled());
}

// The last argument names the cases after their meaning instead of their index. gtest accepts only
// letters, digits and underscores in such names, and they must differ.
INSTANTIATE_TEST_SUITE_P(Sizes,
                         ImageMainWelcomeSizeTest,
                         ::testing::Values(ImageMainWelcomeSizeCase{false, {428, 455}},
                                           ImageMainWelcomeSizeCase{true, {458, 535}}),
                         [](const ::testing::TestParamInfo<ImageMainWelcomeSizeCase> &param) {
                             return std::string(param.param.remoteHosts ? "WithRemoteComputers" : "LocalOnly");
                         });

TEST_F(ImageMainWelcomeTest, WithoutProjectsTheListDoesNothingAndOpenIsGreyed)
{
    mainWindow([](QWidget *welcome) {
        QTableView *table = projectTable(welcome);
        // An empty list still has one row, which carries the notice. Enter and a double click on
        // that row must therefore be ignored explicitly, which the next steps check.
        EXPECT_EQ(rowTexts(table), QList<QStringList>({{"You have no projects.", ""}}));
        EXPECT_FALSE(canOpen(welcome));
        test::pressKey(table, Qt::Key_Return);
        clickRow(table, 0, true);
        // Lets any reaction that was queued take place before the dialog is judged unchanged.
        QCoreApplication::processEvents();
        EXPECT_TRUE(isUsable(welcome));
        EXPECT_FALSE(canOpen(welcome)) << "the row that says there are none";
        EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);
        test::clickButton(welcome, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(ImageMain::getProject(), nullptr);
}

TEST_F(ImageMainWelcomeTest, ADoubleClickOnAListedProjectOpensItAndEndsTheWelcome)
{
    // The larger number lies further back in time: the project made with 20 is listed below the
    // one made with 10, so row 1 is "Older".
    makeProject(QStringLiteral("Newer"), 10);
    const QString older = makeProject(QStringLiteral("Older"), 20);
    const QDateTime before = registryTime(QFileInfo(older).fileName());
    ImageMain &main = mainWindow([](QWidget *welcome) {
        QTableView *table = projectTable(welcome);
        ASSERT_EQ(projectNames(table), QStringList({"Newer", "Older"}));
        clickRow(table, 1, true);
    });
    ASSERT_NE(ImageMain::getProject(), nullptr);
    EXPECT_EQ(ImageMain::getProject()->getProjectName(), QStringLiteral("Older"));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Northbrook Demo Photo Lab: Older"));
    // Opening must move the project's time forward to the present. The margin of 600 seconds rules
    // out a stamp that was left as it was.
    EXPECT_GT(registryTime(QFileInfo(older).fileName()), before.addSecs(600));
    EXPECT_EQ(test::findWindow(test::welcomeTitle()), nullptr);
    // An open project keeps its lock, so nobody else may be able to take it now.
    EXPECT_FALSE(lockIsFree(older));
}

TEST_F(ImageMainWelcomeTest, EnterOnASelectedProjectOpensIt)
{
    makeProject(QStringLiteral("Only One"));
    mainWindow([](QWidget *welcome) {
        QTableView *table = projectTable(welcome);
        // The same key is pressed twice with only a selection in between, so the selection alone
        // makes the difference.
        test::pressKey(table, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(isUsable(welcome)) << "nothing selected yet";
        EXPECT_FALSE(canOpen(welcome)) << "nothing selected yet";
        clickRow(table, 0);
        EXPECT_TRUE(canOpen(welcome));
        test::pressKey(table, Qt::Key_Return);
    });
    ASSERT_NE(ImageMain::getProject(), nullptr);
    EXPECT_EQ(ImageMain::getProject()->getProjectName(), QStringLiteral("Only One"));
}

TEST_F(ImageMainWelcomeTest, AProjectHeldElsewhereLeavesTheWelcomeUsableAfterOneMessage)
{
    const QString folder = makeProject(QStringLiteral("In Use"));
    // The file names the holder of the lock. Its line break is not part of the name: the message
    // below is expected to say "front-desk" alone.
    writeBytes(ProjectLock::infoFilePath(folder), "front-desk\n");
    test::LockHolder other(ProjectLock::lockFilePath(folder));
    ASSERT_TRUE(other.holds());
    // Taken after the info file and the foreign lock are in place, so any difference at the end
    // comes from the refused opening.
    const auto before = folderContents(folder);

    mainWindow([](QWidget *welcome) {
        clickRow(projectTable(welcome), 0);
        test::clickButton(welcome, QStringLiteral("Open"));
        // Both conditions are needed, since the message may be counted before the dialog takes
        // input again. Clicking Cancel too early could then have no effect.
        ASSERT_TRUE(
            waitUntil([welcome] { return ScriptedUser::current().shownCount() == 1 && isUsable(welcome); }));
        EXPECT_EQ(ScriptedUser::current().shown().front().message.title,
                  QStringLiteral("Error Loading Project"));
        EXPECT_EQ(ScriptedUser::current().shown().front().message.text,
                  ProjectOpening::inUseText("front-desk"));
        EXPECT_TRUE(projectTable(welcome)->isEnabled());
        EXPECT_TRUE(canOpen(welcome)) << "the project stays selected";
        test::clickButton(welcome, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_EQ(folderContents(folder), before);
}

TEST_F(ImageMainWelcomeTest, ClosingTheWelcomeWhileAProjectOpensIsIgnored)
{
    makeProject(QStringLiteral("Unlockable"));
    // A file where the locks folder belongs: no lock, and the warning waits for the person.
    writeFile("Orvella/Projects/locks", "not a folder");
    bool stayed = false;
    mainWindow([&stayed](QWidget *welcome) {
        // Turns null when the dialog is destroyed, so the hook can tell a dialog that has gone
        // from one that stayed.
        QPointer<QWidget> watched(welcome);
        // The hook runs while a message is on the screen, which here is the middle of opening the
        // project, the moment at which a close must be refused.
        ScriptedUser::current().setWhileShown([&stayed, watched](const UserDialogs::Message &message) {
            if (message.title != QLatin1String("Unable to Lock Project") || !watched)
                return;
            watched->close();
            stayed = watched->isVisible();
        });
        clickRow(projectTable(welcome), 0, true);
    });
    // The hook holds a reference to a local variable of this test, so it must not remain with the
    // scripted user after the test ends.
    ScriptedUser::current().setWhileShown({});
    EXPECT_TRUE(stayed);
    // The missing lock brings a warning but does not prevent the opening.
    ASSERT_NE(ImageMain::getProject(), nullptr);
    EXPECT_EQ(shownWithTitle("Unable to Lock Project"), 1);
}

// A photographer's first job, from the welcome to a second opening through the File menu.
TEST_F(ImageMainWelcomeTest, ANewProjectGetsItsImagesAndOpensAgainFromTheHistory)
{
    // The counter runs on through the whole process, so the test compares it with its value at the
    // start and not with zero.
    const int wrongThreadCalls = GuiThreadCheck::violationCount();
    const QStringList photos{photo("a.jpg"), photo("b.jpg"), photo("c.jpg")};
    // The chooser opens where images were last added from: the camera's folder.
    ImageMain::setFileLastAccessed(QFileInfo(photos.first()).absolutePath());
    // The three answers are prepared before start-up because mainWindow() does not return until
    // the dialogs are done. They come into play in reverse order: New Project leads to Add Images,
    // which leads to the file chooser. The returned objects are kept to the end of the test.
    const auto chooser = test::acceptNextFileChooser({"a.jpg", "b.jpg", "c.jpg"});
    bool imported = false;
    const auto addImages = test::whenWindowShows(QStringLiteral("Add Images"), [&imported](QWidget *dialog) {
        test::clickButton(dialog, QStringLiteral("Locate Image..."));
        // The list can reach three images while the import is still at work, so the end of the
        // import is waited for as well.
        imported = waitUntil([] {
            const ImageProject *project = ImageMain::getProject();
            return project && project->getList().size() == 3 && !project->isImporting();
        });
        test::clickButton(dialog, QStringLiteral("Close"));
    });
    const auto newProject = test::whenWindowShows(QStringLiteral("New Project"), [](QWidget *dialog) {
        // The name holds an ampersand, which Qt menus treat as a mnemonic mark and XML as markup.
        // It must come back unchanged in the window title and in the File menu.
        test::typeInto(test::findByToolTip(dialog, QStringLiteral("Name the project will be called")),
                       QStringLiteral("Smith & Sons"));
        test::clickButton(dialog, QStringLiteral("Add Images >"));
    });

    test::LogCapture log;
    ImageMain &main = mainWindow(
        [](QWidget *welcome) { test::clickButton(welcome, QStringLiteral("Create A New Project >")); });
    // Copied at once, so the search below covers the first opening and not the lines that closing
    // and reopening add.
    const std::string logged = log.text();
    EXPECT_TRUE(imported);
    ASSERT_NE(ImageMain::getProject(), nullptr);
    const QString folder = ImageMain::getProject()->getProjectDir();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Northbrook Demo Photo Lab: Smith & Sons"));
    EXPECT_EQ(ImageMain::getProject()->getList().size(), 3u);
    EXPECT_FALSE(lockIsFree(folder)) << "another installation could take the lock";
    const std::string dashes(41, '-');
    EXPECT_NE(logged.find(dashes + "\nCurrent Lab: Name = Northbrook Demo Photo Lab, ID = 1\n" + dashes),
              std::string::npos);

    test::chooseMenuItem(&main, {QStringLiteral("File"), QStringLiteral("Close Project")});
    // Closing goes on after the menu item returns: first the project goes, then its lock becomes
    // free. Reopening before that could meet the project's own old lock.
    ASSERT_TRUE(waitUntil([] { return ImageMain::getProject() == nullptr; }));
    EXPECT_TRUE(waitUntil([folder] { return lockIsFree(folder); }));

    const QString folderName = QFileInfo(folder).fileName();
    // Setting the time back by three days makes the reopening visible. A stamp renewed to now lies
    // about three days after the old one and passes the two-day limit, while an untouched stamp
    // does not.
    setRegistryTime(folderName, QDateTime::currentDateTime().addDays(-3));
    const QDateTime before = registryTime(folderName);
    // The history numbers its entries, and the project just closed is the first.
    test::chooseMenuItem(&main, {QStringLiteral("File"), QStringLiteral("1 Smith & Sons")});
    ASSERT_TRUE(
        waitUntil([before, folderName, this] { return registryTime(folderName) > before.addDays(2); }));
    ASSERT_NE(ImageMain::getProject(), nullptr);
    EXPECT_EQ(ImageMain::getProject()->getProjectDir(), folder);
    EXPECT_EQ(ImageMain::getProject()->getList().size(), 3u);
    // The title may change later than the registry time, so it is waited for separately.
    EXPECT_TRUE(
        waitUntil([&main] { return main.windowTitle() == "Northbrook Demo Photo Lab: Smith & Sons"; }));
    EXPECT_FALSE(lockIsFree(folder));
    EXPECT_EQ(GuiThreadCheck::violationCount(), wrongThreadCalls) << "a widget was touched off the GUI thread";
}

} // namespace
} // namespace orvella
