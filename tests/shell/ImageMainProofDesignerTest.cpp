// Tools > "Proofing" of the main window: the portfolio designer on the open project, kept once,
// forgotten when it is dropped and dropped when the project closes.

#include "shell/ImageMain.h"

#include "framework/WizardPane.h"
#include "project/ImageProject.h"
#include "proofing/ui/ProofDesignTool.h"

#include "shell/ImageMainTools.h"
#include "support/AnnouncedInstallation.h"
#include "support/HostileArchives.h"
#include "support/LabArchiveFixture.h"
#include "support/LogCapture.h"
#include "support/MainWindowStart.h"
#include "support/ProjectFixture.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPointer>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace orvella {
namespace {

// Starts a main window on a lab of its own with an empty project open, so that each test can begin
// by choosing Tools > Proofing. The steps of SetUp build on each other: the lab archive is written
// before the window loads the lab, and the menu bar is made once the project is open.
class ImageMainProofDesignerTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        m_user = test::ScriptedUser::install();
        m_installation = std::make_unique<test::AnnouncedInstallation>(pathInHome(QStringLiteral("install")));
        ASSERT_TRUE(test::writeArchive(
            pathInHome(QStringLiteral("install/lab.zip")),
            test::LabArchiveFixture::labZip("<portfolio type=\"rendered\" image-quality=\"200\"/>", {}, {})));
        m_window = test::startMainWindow();
        ASSERT_NE(m_window, nullptr);
        m_window->loadLab();
        m_folder = projectFolder(QStringLiteral("12192026153007"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        ASSERT_TRUE(ImageMain::openProject(std::make_shared<ImageProject>(m_folder)).isNull());
        // The title gains ": " and the project's name when a project opens, as in "Lab: Project",
        // so this waits until the opening has reached the window.
        ASSERT_TRUE(waitUntil([this] { return m_window->windowTitle().contains(QLatin1String(": ")); }));
        m_window->createMenuBar();
    }

    void TearDown() override
    {
        // The project closes while the window still exists, so the designer can be dropped in the
        // normal way. The window goes next, and the installation it was started on goes after it.
        ImageMain::closeProject();
        AppState::setProject(nullptr);
        m_window.reset();
        // No event loop runs here, so objects marked with deleteLater are deleted by hand before
        // the installation is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_installation.reset();
        ProjectFixture::TearDown();
    }

    void chooseProofing() { test::chooseMenuItem(m_window.get(), {"Tools", "Proofing"}); }

    std::shared_ptr<test::ScriptedUser> m_user;
    std::unique_ptr<test::AnnouncedInstallation> m_installation;
    std::unique_ptr<ImageMain> m_window;
    QString m_folder;
};

TEST_F(ImageMainProofDesignerTest, ProofingOpensOneDesignerOnTheProjectAndClosingTheProjectDropsIt)
{
    const QAction *item = test::findMenuAction(m_window->getImageMainMenu(), {"Tools", "Proofing"});
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->toolTip(), "Design & Order Proofs");

    chooseProofing();
    ProofDesignTool *tool = m_window->tools().proofDesignTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(&tool->imageProject(), ImageMain::getProject());
    // A QPointer turns null when its widget is destroyed, so the test can later tell a deleted
    // designer from one that was only hidden or forgotten.
    const QPointer<WizardPane> designer = tool->window();
    ASSERT_FALSE(designer.isNull());
    EXPECT_EQ(designer->windowText(), "Proofing Designer");

    chooseProofing();
    // The same address while the first tool is alive means that the second choice made no new
    // designer.
    EXPECT_EQ(m_window->tools().proofDesignTool(), tool);

    test::chooseMenuItem(m_window.get(), {"File", "Close Project"});
    EXPECT_TRUE(waitUntil([] { return ImageMain::getProject() == nullptr; }));
    // Both have to happen, the tools forgetting the designer and its widget being destroyed, and
    // either may need further events after the project is gone.
    EXPECT_TRUE(
        waitUntil([&] { return m_window->tools().proofDesignTool() == nullptr && designer.isNull(); }));
}

TEST_F(ImageMainProofDesignerTest, ADroppedDesignerIsForgottenAndTheNextProofingMakesANewOne)
{
    chooseProofing();
    ProofDesignTool *tool = m_window->tools().proofDesignTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->exitDesigner());
    // The tool is forgotten some time after exitDesigner returns. Choosing Proofing before that
    // could find the old tool again.
    ASSERT_TRUE(waitUntil([&] { return m_window->tools().proofDesignTool() == nullptr; }));
    chooseProofing();
    // Checked against null and not against the old pointer, because a new tool may be given the
    // freed address of the old one.
    EXPECT_NE(m_window->tools().proofDesignTool(), nullptr);
}

TEST_F(ImageMainProofDesignerTest, ADesignerThatCannotBeMadeShowsNothingAndLogsWhy)
{
    // The project stays open but its folder is gone, which makes the construction of the designer
    // fail.
    ASSERT_TRUE(QDir(m_folder).removeRecursively());
    std::string errors;
    {
        // The capture lasts for this block alone, and its text is copied out before it ends so the
        // checks below can use it.
        test::LogCapture capture(std::cerr);
        chooseProofing();
        errors = capture.text();
    }
    EXPECT_EQ(m_window->tools().proofDesignTool(), nullptr);
    EXPECT_NE(errors.find("Proofing Designer construction exception"), std::string::npos) << errors;
    // A null tool does not prove that no half-made window was left on screen, so the visible
    // top-level windows are searched by title.
    for (QWidget *shown : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(shown->isVisible() && shown->windowTitle() == QLatin1String("Proofing Designer"));
    }
}

} // namespace
} // namespace orvella
