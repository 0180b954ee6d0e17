/*
 * Drives the opening and closing of one project in the real main window and compares title, lock,
 * tabs and modules on both sides. SetUp starts the window and makes the project; the tests then
 * mostly open and close on worker threads, because those commands need the GUI thread free to run
 * their widget steps. Later tests hold a save, a trash deletion, a designer's refusal or other
 * work in the way of the closing: the first two make it wait, the last two make it fail and leave
 * the project open.
 */
#include "shell/ImageMain.h"

#include "base/UiUtils.h"
#include "editor/ImageEditor.h"
#include "image/ImageData.h"
#include "labproducts/ui/LabTemplateDesignerContainer.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "project/ProjectLock.h"
#include "project/ProjectSaving.h"
#include "project/ProjectWork.h"
#include "project/group/TrashDeletion.h"
#include "project/ui/ImageFiling.h"
#include "storefront/ui/WebAlbumManager.h"

#include "shell/ImageMainMenus.h"
#include "shell/MainWindowFixture.h"
#include "support/LockHolder.h"
#include "support/LogCapture.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace orvella {
namespace {

using test::LockHolder;

// A project opened into the real main window and closed again, by the workers of the project
// commands.
class ImageMainOpenCloseTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        m_project = newProject(QStringLiteral("Smith & Sons"));
        ASSERT_NE(m_project, nullptr);
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, because a guard set by a test refuses to close
        // and holds a reference to that test's local counter, which is gone by now. The panel can
        // be null when SetUp stopped early.
        if (window().panels().digitalProducts)
            window().panels().digitalProducts->setCloseGuard({});
        MainWindowFixture::TearDown();
    }

    ImageProject &project() const { return *m_project; }
    const std::shared_ptr<ImageProject> &shared() const { return m_project; }
    QString lockFile() const { return ProjectLock::lockFilePath(m_project->getProjectDir()); }

    // Whether another installation (flock) can take the project's lock now.
    bool lockIsFree() const
    {
        // The probe gives the lock up again when it is destroyed on return, so asking does not
        // keep the project from being opened afterwards.
        LockHolder other(lockFile());
        return other.holds();
    }

    // Runs the event loop until the program ends it or the guard's time is up (status 99).
    static int runLoop(int guardMs)
    {
        // A local timer, so when the program ends the loop first, the timer goes with this call
        // and cannot end a later loop with 99.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(guardMs);
        return QApplication::exec();
    }

    // Compares pointers, so another ImageProject on the same folder does not count as held. Pass
    // nullptr to ask whether all five modules have let their project go.
    bool modulesHold(const ImageProject *held) const
    {
        return ImageMain::getImageEditor()->getProject() == held
               && ImageMain::getLightTablePanel()->project() == held
               && window().getImageFiling()->project() == held
               && window().panels().storefront->project() == held
               && window().panels().digitalProducts->project() == held;
    }

private:
    // The fixture's own share keeps the project alive after the window has closed it, so project()
    // and lockFile() still work in the checks that follow a closing.
    std::shared_ptr<ImageProject> m_project;
};

TEST_F(ImageMainOpenCloseTest, OpeningTakesTheLockAndTitlesTheWindowAndClosingGivesEverythingBack)
{
    // Switched off first, so that the enabled tabs after the opening are the opening's doing and
    // not left over from the start.
    window().disableProjComps();
    ASSERT_FALSE(window().getTabbedPane()->isEnabled());

    test::LogCapture log;
    EXPECT_TRUE(openOnWorker(shared()).isNull());

    EXPECT_EQ(window().windowTitle(), "Northbrook Demo Photo Lab: Smith & Sons");
    EXPECT_EQ(ImageMain::getProject(), &project());
    EXPECT_FALSE(lockIsFree());
    EXPECT_TRUE(modulesHold(&project()));
    EXPECT_TRUE(window().getTabbedPane()->isEnabled());
    EXPECT_TRUE(ImageMain::getLightTablePanel()->isEnabled());
    EXPECT_FALSE(window().menus().areProjCompsDisabled());
    EXPECT_EQ(window().getTabbedPane()->currentWidget(), ImageMain::getLightTablePanel());
    // Searched as one string, so the rule of 41 dashes, the lab line and the second rule must
    // follow each other with nothing in between.
    const std::string dashes(41, '-');
    EXPECT_NE(
        log.text().find(dashes + "\nCurrent Lab: Name = Northbrook Demo Photo Lab, ID = 1\n" + dashes + "\n"),
        std::string::npos)
        << log.text();

    EXPECT_TRUE(closeOnWorker());

    EXPECT_EQ(window().windowTitle(), "Ov Photaria");
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_TRUE(lockIsFree());
    EXPECT_TRUE(modulesHold(nullptr));
    EXPECT_FALSE(window().getTabbedPane()->isEnabled());
    EXPECT_FALSE(ImageMain::getLightTablePanel()->isEnabled());
    EXPECT_TRUE(window().menus().areProjCompsDisabled());
    EXPECT_EQ(window().cursor().shape(), Qt::ArrowCursor) << "the normal cursor after closing";
    ASSERT_NE(ImageMain::getLab(), nullptr) << "the installation's own lab is current again";
    EXPECT_EQ(ImageMain::getLab()->getLabID(), "1");
}

TEST_F(ImageMainOpenCloseTest, ClosingTakesTheProjectsImageOutOfTheEditor)
{
    ASSERT_TRUE(openOnWorker(shared()).isNull());
    ImageEditor *editor = ImageMain::getImageEditor();
    const auto shown = std::make_shared<ImageData>(project().getProjectDir(), QStringLiteral("a.jpg"),
                                                   QStringLiteral("/photos/a.jpg"), 5, &project());
    // The image carries a pointer to the project, so the editor has to drop it when that project
    // closes, not merely forget the project.
    editor->setImageData(shown);
    ASSERT_EQ(editor->getImageData(), shown);

    EXPECT_TRUE(closeOnWorker());
    EXPECT_EQ(editor->getImageData(), nullptr) << "the editor would show an image of a closed project";
}

TEST_F(ImageMainOpenCloseTest, AClosingAskedForOnTheGuiThreadWaitsForAnOpeningOnAWorker)
{
    // Starts as a text that is not null, so the null answer checked at the end can only have come
    // from the worker.
    QString opened = QStringLiteral("not yet");
    test::Worker opening([this, &opened] { opened = ImageMain::openProject(shared()); });
    // No events run here, so the opening takes the command and then waits for the GUI thread
    // to run its widget steps.
    QThread::msleep(200);

    // This call holds the very thread the opening is waiting for. It has to let the worker's
    // widget steps run while it waits, or the two would block each other for good. The opening
    // then finishes with its null answer and the closing follows, which is why no project is left.
    EXPECT_TRUE(ImageMain::closeProject());
    // Joined before opened is read, so the worker's write is complete and visible here.
    opening.join();
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ImageMainOpenCloseTest, AProjectHeldByAnotherInstallationStaysClosed)
{
    // Saved to disk because the opening below uses a second ImageProject made from the folder
    // alone.
    ASSERT_TRUE(project().saveProjectNow().ok());
    const QString folder = project().getProjectDir();
    QFile info(ProjectLock::infoFilePath(folder));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(info).absolutePath()));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("studio-pc\n");
    info.close();
    // Both halves are needed: the held lock causes the refusal, and the info file supplies the
    // name in the answer, without its line break.
    LockHolder other(lockFile());
    ASSERT_TRUE(other.holds());

    EXPECT_EQ(openOnWorker(std::make_shared<ImageProject>(folder)), "studio-pc");
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_EQ(window().windowTitle(), "Northbrook Demo Photo Lab");
}

TEST_F(ImageMainOpenCloseTest, ClosingWhileTheProjectSavesShowsUpdatingUntilTheSaveHasEnded)
{
    ASSERT_TRUE(openOnWorker(shared()).isNull());
    // A save that cannot begin until the batch ends.
    auto batch = std::make_unique<ProjectSaving::SaveBatch>(project());
    // The save is asked for but stays pending while the batch lives, so the project counts as
    // saving for as long as the test needs.
    project().saveProject();
    ASSERT_TRUE(project().isProjectSaving());

    // Atomic because the worker writes it while the test's thread is running.
    std::atomic<bool> closed{false};
    test::Worker closing([&closed] { closed = ImageMain::closeProject(); });
    QWidget *pleaseWait = test::waitForWindow(QStringLiteral("Updating"));
    ASSERT_NE(pleaseWait, nullptr);
    EXPECT_EQ(pleaseWait->pos(),
              UiUtils::getLocationRelativeTo(pleaseWait->size(), window().frameGeometry()));
    EXPECT_FALSE(closing.isFinished()) << "closing waits for the save";
    EXPECT_NE(ImageMain::getProject(), nullptr);

    // Ending the batch lets the pending save run, and with it the closing that waits for it.
    batch.reset();
    EXPECT_TRUE(test::waitUntil([&closing] { return closing.isFinished(); }, 60000));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Updating")));
    EXPECT_FALSE(project().isProjectSaving());
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ImageMainOpenCloseTest, ClosingDuringADeletionFromTheTrashShowsUpdatingUntilTheDeletionHasEnded)
{
    ASSERT_TRUE(openOnWorker(shared()).isNull());
    // Stands for a running deletion: the closing waits until this guard is destroyed.
    auto deleting = std::make_unique<TrashDeletion::Guard>();

    std::atomic<bool> closed{false};
    test::Worker closing([&closed] { closed = ImageMain::closeProject(); });
    QWidget *pleaseWait = test::waitForWindow(QStringLiteral("Updating"));
    ASSERT_NE(pleaseWait, nullptr);
    EXPECT_FALSE(closing.isFinished()) << "closing waits for the deletion";
    EXPECT_EQ(ImageMain::getProject(), &project());
    // The deletion's own question still reaches the person meanwhile.
    std::atomic<bool> answered{false};
    // Asked from a second worker, since the call returns only once the message is answered. If the
    // waiting closing held up the GUI thread or its dialogs, answered would stay false and the
    // wait below would run out.
    test::Worker asking([&answered] {
        UiUtils::showMessageAndWait(nullptr,
                                    QStringLiteral("Delete image?"),
                                    QStringLiteral("Delete"),
                                    UserDialogs::QUESTION_MESSAGE);
        answered = true;
    });
    EXPECT_TRUE(test::waitUntil([&answered] { return answered.load(); }));

    deleting.reset();
    EXPECT_TRUE(test::waitUntil([&closing] { return closing.isFinished(); }, 60000));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Updating")));
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ImageMainOpenCloseTest, ADesignerThatRefusesToCloseKeepsTheProjectOpenThroughCloseAndExit)
{
    ASSERT_TRUE(openOnWorker(shared()).isNull());
    std::atomic<int> asked{0};
    // Counts how often the designer is asked: one closing must ask once, so the count is 1 after
    // closeOnWorker and 2 after the window's close.
    window().panels().digitalProducts->setCloseGuard([&asked] {
        ++asked;
        return false;
    });

    EXPECT_FALSE(closeOnWorker());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ImageMain::getProject(), &project());
    EXPECT_EQ(window().windowTitle(), "Northbrook Demo Photo Lab: Smith & Sons");
    EXPECT_FALSE(lockIsFree());
    EXPECT_TRUE(window().getTabbedPane()->isEnabled());
    EXPECT_TRUE(modulesHold(&project()));
    EXPECT_EQ(window().cursor().shape(), Qt::ArrowCursor);

    // The window's close button: the exit stops at the refusal and the program runs on.
    QTimer::singleShot(0, &window(), [this] { window().close(); });
    // Here the timeout is the wanted result: 99 comes from runLoop's guard and shows that a second
    // passed without the exit ending the loop.
    EXPECT_EQ(runLoop(1000), 99) << "the program ended";
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(ImageMain::getProject(), &project());
    EXPECT_FALSE(lockIsFree());
}

TEST_F(ImageMainOpenCloseTest, WorkOnTheProjectKeepsItOpenUntilItIsOver)
{
    ASSERT_TRUE(openOnWorker(shared()).isNull());
    // Unlike a save or a deletion, which the closing waits for, this guard makes it return false
    // at once and tell the person why.
    auto working = std::make_unique<ProjectWork::Guard>();

    EXPECT_FALSE(closeOnWorker());
    EXPECT_EQ(ImageMain::getProject(), &project());
    EXPECT_FALSE(lockIsFree());
    EXPECT_TRUE(modulesHold(&project()));
    // The message can appear after the closing has already returned, so it is waited for before it
    // is read.
    ASSERT_TRUE(test::waitUntil([] { return test::ScriptedUser::current().shownCount() == 1; }));
    const test::ScriptedUser::Shown told = test::ScriptedUser::current().shown().back();
    EXPECT_EQ(told.message.title, "Project Busy");
    EXPECT_TRUE(told.message.text.contains("Please close the project again when that is done."));

    working.reset();
    EXPECT_TRUE(closeOnWorker());
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ImageMainOpenCloseTest, ExitClosesTheProjectAndEndsTheEventLoopWithStatusZero)
{
    ASSERT_TRUE(openOnWorker(shared()).isNull());

    // Posted rather than called, because the exit must happen inside the running loop: asking a Qt
    // loop to exit before exec has no effect, and the guard would then end it with 99.
    QTimer::singleShot(0, &window(), [this] { window().close(); });
    EXPECT_EQ(runLoop(60000), 0);
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_TRUE(lockIsFree());
    EXPECT_EQ(window().windowTitle(), "Ov Photaria");
}

} // namespace
} // namespace orvella
