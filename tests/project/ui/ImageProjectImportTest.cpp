/*
 * Hands chosen files and folders to the Add Images dialog and checks what reaches the project,
 * which folder is remembered and which questions come up. An import runs apart from the caller, so
 * a test gets it from lastImport() and either joins it or waits for the dialog to hide before it
 * counts images. Questions are answered by the kit's scripted user, and m_project comes from the
 * kit. The current host is shared static state that decides whether local images need a question.
 */
#include "project/ui/ImageProjectImport.h"

#include "shell/ImageMain.h"
#include "project/ImportDirectory.h"
#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"

#include "project/ui/ImportViewsTestKit.h"
#include "base/settings/DataHome.h"
#include "base/settings/RememberedFolders.h"
#include "base/settings/StudioPreferences.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ImageProjectImportTest : public test::ImportViewsTestKit
{
protected:
    // The current host is static, so a remote one set by a test would still be in force for the
    // next.
    void TearDown() override
    {
        DataHome::setCurrentHost(DataHome::LOCAL_HOST());
        ImportViewsTestKit::TearDown();
    }
};

TEST_F(ImageProjectImportTest, WithoutAProjectOnlyAskForOne)
{
    ImageProjectImport::open(nullptr, nullptr);
    const auto shown = test::ScriptedUser::current().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().message.title, QStringLiteral("Open Project First"));
    EXPECT_EQ(shown.front().message.text, QStringLiteral("Please open a project first."));
}

TEST_F(ImageProjectImportTest, AFileChosenAsFolderImportsItsFolderAndTheNextChooserOpensAbove)
{
    const QString file = photo(QStringLiteral("shoot/day1/a.jpg"));
    photo(QStringLiteral("shoot/day1/b.jpg"));
    ImageProjectImport dialog(nullptr, m_project.get());
    dialog.addChosenFolder(file);
    // The count below needs the import to have ended.
    dialog.lastImport()->join();
    dialog.close();
    EXPECT_EQ(m_project->getList().size(), 2u);
    // The folder imported is shoot/day1, so the one remembered is its parent, shoot.
    const QString above = QFileInfo(pathInHome(QStringLiteral("camera/shoot"))).absoluteFilePath();
    EXPECT_EQ(ImageMain::getFileLastAccessed(), above);
    EXPECT_EQ(RememberedFolders::getAddImagesDirectory(), above)
        << "the main window keeps it in the settings";
}

TEST_F(ImageProjectImportTest, ChosenImagesAreImportedAndTheirFolderAboveIsStored)
{
    const QString a = photo(QStringLiteral("shoot/day2/a.jpg"));
    ImageProjectImport dialog(nullptr, m_project.get());
    dialog.addChosenImages({a});
    dialog.lastImport()->join();
    EXPECT_EQ(m_project->getList().size(), 1u);
    const QString above = QFileInfo(pathInHome(QStringLiteral("camera/shoot"))).absoluteFilePath();
    EXPECT_EQ(ImageMain::getFileLastAccessed(), above);
    EXPECT_EQ(RememberedFolders::getAddImagesDirectory(), above);

    dialog.addChosenImages({});
    EXPECT_TRUE(waitUntil([] { return shownWithTitle(QStringLiteral("No images added.")) == 1; }));
    dialog.close();
}

TEST_F(ImageProjectImportTest, ARemoteProjectAsksBeforeLocalImagesButNotBeforeNetworkPaths)
{
    const QString mountRoot = pathInHome(QStringLiteral("mnt"));
    StudioPreferences::setRemoteMountRoot(mountRoot);
    DataHome::setCurrentHost(
        RemoteHost(QStringLiteral("studio-pc"), QStringLiteral("Shared/Orvella")));
    EXPECT_TRUE(ImageProjectImport::needsRemoteQuestion(pathInHome(QStringLiteral("camera/x.jpg"))));
    EXPECT_FALSE(
        ImageProjectImport::needsRemoteQuestion(mountRoot + QStringLiteral("/studio-pc/photos/x.jpg")));
    EXPECT_FALSE(ImageProjectImport::needsRemoteQuestion(QStringLiteral("//server/share/x.jpg")));
    // A share mounted elsewhere is a network path too, while its computer's data home is in use.
    const QString elsewhere = pathInHome(QStringLiteral("media/studio3"));
    DataHome::setCurrentHost(RemoteHost(QStringLiteral("studio3.lan"), elsewhere));
    EXPECT_FALSE(ImageProjectImport::needsRemoteQuestion(elsewhere + QStringLiteral("/photos/x.jpg")));
    // A sibling of the share's folder does not count as part of it.
    EXPECT_TRUE(ImageProjectImport::needsRemoteQuestion(pathInHome(QStringLiteral("media/other/x.jpg"))));
    DataHome::setCurrentHost(
        RemoteHost(QStringLiteral("studio-pc"), QStringLiteral("Shared/Orvella")));

    const QString file = photo(QStringLiteral("local/x.jpg"));
    // Reply 1 is No, so the dialog gives up before any import starts and there is nothing to join.
    test::ScriptedUser::current().answer(QStringLiteral("Adding Images to Remote Project"),
                                         {1, false, QString()});
    ImageProjectImport dialog(nullptr, m_project.get());
    dialog.addChosenImages({file});
    dialog.close();
    EXPECT_EQ(shownWithTitle(QStringLiteral("Adding Images to Remote Project")), 1);
    EXPECT_TRUE(m_project->getList().empty()) << "No ends the action";
}

TEST_F(ImageProjectImportTest, ClosingDuringAnImportStopsItAfterTheCurrentImageAndGoesOnceItEnded)
{
    // Enough images that the import is likely still busy when close() is called.
    for (int i = 0; i < 20; ++i)
        photo(QStringLiteral("long/l%1.jpg").arg(i));
    ImageProjectImport dialog(nullptr, m_project.get());
    dialog.show();
    dialog.addChosenFolder(pathInHome(QStringLiteral("camera/long")));
    const std::shared_ptr<ImportDirectory> import = dialog.lastImport();
    ASSERT_TRUE(import && import->isStarted());
    dialog.close();
    // close() asks the import to stop and returns; the dialog hides later, when the import has
    // ended, hence the wait.
    EXPECT_FALSE(import->isContinuing());
    ASSERT_TRUE(waitUntil([&dialog] { return !dialog.isVisible(); }));
    // How many images got in depends on timing, so any number up to 20 will do. The firm rule is
    // that the import's own list and the project agree.
    EXPECT_LE(m_project->getList().size(), 20u);
    EXPECT_EQ(import->addedImages().size(), m_project->getList().size());
}

TEST_F(ImageProjectImportTest, ClosingWhileTheImportAsksReturnsAtOnceAndTheDialogWaitsForTheImport)
{
    photo(QStringLiteral("asks/a.jpg"));
    // The unreadable file sits between two good ones. Taken in name order, the question comes with
    // a.jpg already added and c.jpg still to come.
    writeFile(QStringLiteral("camera/asks/b.jpg"), "not a picture at all");
    photo(QStringLiteral("asks/c.jpg"));
    ImageProjectImport dialog(nullptr, m_project.get());
    dialog.show();
    bool closeReturned = false;
    // This flag and the next start at the values that would fail the checks, so a callback that
    // did not run cannot pass.
    bool shownAfterClose = false;
    bool enabledAfterClose = true;
    // The importer waits for this answer: a close that joined it here would never return.
    test::ScriptedUser::current().setWhileShown([&](const UserDialogs::Message &message) {
        // Acts on the bad-image question alone, and once: the dialog must not be closed a second
        // time.
        if (message.title != QLatin1String("Bad Image File!") || closeReturned)
            return;
        dialog.close();
        closeReturned = true;
        shownAfterClose = dialog.isVisible();
        enabledAfterClose = dialog.isEnabled();
    });

    dialog.addChosenFolder(pathInHome(QStringLiteral("camera/asks")));

    ASSERT_TRUE(waitUntil([&closeReturned] { return closeReturned; }));
    EXPECT_TRUE(shownAfterClose) << "the dialog goes only once the import has ended";
    EXPECT_FALSE(enabledAfterClose);
    ASSERT_TRUE(waitUntil([&dialog] { return !dialog.isVisible(); }));
    const std::shared_ptr<ImportDirectory> import = dialog.lastImport();
    EXPECT_FALSE(import->isContinuing());
    EXPECT_EQ(import->addedImages().size(), 1u) << "the image after the question is not added";
    EXPECT_EQ(m_project->getList().size(), 1u);
}

TEST_F(ImageProjectImportTest, OpeningAfterASuspensionOffersToResume)
{
    // Suspended first, so that the image imported next leaves work for a resume.
    importer().suspendImport();
    ASSERT_TRUE(m_project->importImage(photo(QStringLiteral("s.jpg")), 1).ok());
    // Answers are tied to titles, so the order of the two questions does not matter here.
    test::ScriptedUser::current().answer(QStringLiteral("Resume import?"), {0, false, QString()});
    test::ScriptedUser::current().answer(QStringLiteral("Add more images?"), {1, false, QString()});
    ImageProjectImport::open(nullptr, m_project.get());
    EXPECT_EQ(shownWithTitle(QStringLiteral("Resume import?")), 1);
    EXPECT_TRUE(waitForGenerator());
}

} // namespace
} // namespace orvella
