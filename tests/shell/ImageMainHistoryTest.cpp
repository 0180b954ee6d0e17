/*
 * Chooses the File menu's project commands on a real main window and checks what happens to the
 * open project, its lock, the window title and the order of the history. The fixture opens
 * projects on a worker and can put a guard on the designer panel that refuses to close. As the
 * menu leads to work that ends later, the tests wait for its effects before they compare.
 */
#include "shell/ImageMain.h"

#include "labproducts/ui/LabTemplateDesignerContainer.h"
#include "project/ProjectLock.h"
#include "project/ui/ProjectOpening.h"

#include "project/ui/ProjectDialogsTestKit.h"
#include "shell/ImageMainMenus.h"

#include <QMenuBar>

#include <gtest/gtest.h>

#include <atomic>

namespace orvella {
namespace {

using test::ScriptedUser;

// The File menu's project commands on the running main window: its history, New Project and Open
// Project.
class ImageMainHistoryTest : public test::ProjectDialogsTestKit
{
protected:
    void TearDown() override
    {
        // The guard refuses each close and points to this fixture, so it is taken off before the
        // base class tears down.
        if (m_guarded)
            mainWindow().panels().digitalProducts->setCloseGuard({});
        ProjectDialogsTestKit::TearDown();
    }

    void chooseFromFile(const QString &item)
    {
        test::chooseMenuItem(&mainWindow(), {QStringLiteral("File"), item});
    }

    // Opens the project as the File commands do, on a worker.
    void openNow(const QString &folder)
    {
        ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
        ASSERT_TRUE(opened) << opened.message.toStdString();
        // A null message from the worker means the project opened.
        ASSERT_TRUE(openOnWorker(std::shared_ptr<ImageProject>(std::move(opened.project))).isNull());
    }

    // A designer with unsaved work: every close is refused; counts the askings.
    void refuseToClose()
    {
        m_guarded = true;
        mainWindow().panels().digitalProducts->setCloseGuard([this] {
            ++m_asked;
            return false;
        });
    }

    bool m_guarded = false;
    // Atomic, so the guard can count on one thread while the test reads on another.
    std::atomic<int> m_asked{0};
};

TEST_F(ImageMainHistoryTest, AHistoryEntryClosesTheOpenProjectAndOpensItsOwnAtTheTop)
{
    // The larger number makes the older project, so Bravo at 30 comes first in the history and
    // Alpha at 60 second, as "2 Alpha".
    const QString alpha = makeProject(QStringLiteral("Alpha"), 60);
    const QString bravo = makeProject(QStringLiteral("Bravo"), 30);
    const QDateTime before = registryTime(QFileInfo(alpha).fileName());
    mainWindow();
    openNow(bravo);
    // The menu bar is built again after the projects are made, so that its history lists them.
    mainWindow().createMenuBar();

    chooseFromFile(QStringLiteral("2 Alpha"));
    // The time must move on by more than half an hour, which shows that it was set to the time of
    // opening and not merely written again.
    ASSERT_TRUE(waitUntil([&] { return registryTime(QFileInfo(alpha).fileName()) > before.addSecs(1800); }));
    ASSERT_NE(ImageMain::getProject(), nullptr);
    EXPECT_EQ(ImageMain::getProject()->getProjectDir(), alpha);
    // The locks show which project is really held: the old one must be let go and the new one
    // taken.
    EXPECT_TRUE(lockIsFree(bravo));
    EXPECT_FALSE(lockIsFree(alpha));
    EXPECT_TRUE(
        waitUntil([this] { return mainWindow().windowTitle() == "Northbrook Demo Photo Lab: Alpha"; }));
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Opening Alpha")));
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);

    mainWindow().createMenuBar();
    EXPECT_NE(test::findMenuAction(mainWindow().menuBar(), {"File", "1 Alpha"}), nullptr) << "now the newest";
}

TEST_F(ImageMainHistoryTest, AHistoryEntryHeldElsewhereLeavesTheWindowWithoutAProject)
{
    const QString folder = makeProject(QStringLiteral("Front Desk Job"));
    // The info file names the holder, and the error text must carry that name.
    writeBytes(ProjectLock::infoFilePath(folder), "front-desk\n");
    // Holds the lock until the test ends, so the opening finds it taken.
    test::LockHolder other(ProjectLock::lockFilePath(folder));
    ASSERT_TRUE(other.holds());
    const QDateTime before = registryTime(QFileInfo(folder).fileName());
    mainWindow().createMenuBar();

    chooseFromFile(QStringLiteral("1 Front Desk Job"));
    ASSERT_TRUE(waitUntil([] { return shownWithTitle("Error Loading Project") == 1; }));
    EXPECT_EQ(lastShownText("Error Loading Project"), ProjectOpening::inUseText("front-desk"));
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Opening Front Desk Job")));
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_EQ(mainWindow().windowTitle(), QStringLiteral("Northbrook Demo Photo Lab"));
    // An opening that failed must not move the project up in the history.
    EXPECT_EQ(registryTime(QFileInfo(folder).fileName()), before);
    EXPECT_EQ(ScriptedUser::current().shownCount(), 1u);
}

TEST_F(ImageMainHistoryTest, NewProjectClosesTheOpenProjectBeforeItsDialogShows)
{
    const QString folder = makeProject(QStringLiteral("Earlier Job"));
    mainWindow();
    openNow(folder);
    bool closedFirst = false;
    const auto watch = test::whenWindowShows(QStringLiteral("New Project"), [&](QWidget *dialog) {
        // Read at the moment the dialog shows; after the test's wait it could no longer be told
        // which came first.
        closedFirst = ImageMain::getProject() == nullptr && lockIsFree(folder);
        test::clickButton(dialog, QStringLiteral("Cancel"));
    });
    chooseFromFile(QStringLiteral("New Project"));
    ASSERT_TRUE(
        waitUntil([&] { return watch->fired() && !test::findWindow(QStringLiteral("New Project")); }));
    EXPECT_TRUE(closedFirst);
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_TRUE(mainWindow().menus().areProjCompsDisabled());
}

TEST_F(ImageMainHistoryTest, WhenTheOpenProjectRefusesToCloseNoCommandGoesOn)
{
    const QString open = makeProject(QStringLiteral("Unsaved Designs"), 30);
    makeProject(QStringLiteral("Other Job"), 10);
    mainWindow();
    openNow(open);
    mainWindow().createMenuBar();
    refuseToClose();

    // Should the dialog come up after all, it is cancelled, so the test fails by its check and
    // does not hang on an open window.
    const auto watch = test::whenWindowShows(QStringLiteral("New Project"), [](QWidget *dialog) {
        test::clickButton(dialog, QStringLiteral("Cancel"));
    });
    int asked = 0;
    for (const QString &item :
         {QStringLiteral("New Project"), QStringLiteral("Open Project"), QStringLiteral("1 Other Job")}) {
        SCOPED_TRACE(item.toStdString());
        chooseFromFile(item);
        ++asked;
        // Each command must ask the guard exactly once more, so the count goes 1, 2, 3; waiting
        // for it shows that the command has reached the refusal.
        ASSERT_TRUE(waitUntil([&] { return m_asked == asked; }));
        // Gives a dialog that was wrongly queued the chance to show before its absence is checked.
        QCoreApplication::processEvents();
        EXPECT_FALSE(watch->fired());
        // Open Project's dialog has the welcome's title, so this covers the second command.
        EXPECT_EQ(test::findWindow(test::welcomeTitle()), nullptr);
        ASSERT_NE(ImageMain::getProject(), nullptr);
        EXPECT_EQ(ImageMain::getProject()->getProjectDir(), open);
    }
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);
}

} // namespace
} // namespace orvella
