/*
 * Checks how an upload run finds originals that are no longer where the project says, with the
 * user's part played by scripted replies and a dialog driver. Each test first moves or deletes
 * photo files, then sets up the replies and the driver, and only then starts the search. The
 * search runs on a second thread while the test's own thread waits, so that the dialogs can be
 * served there. Afterwards the result, the dialogs shown and the stored paths are compared.
 */
#include "project/ImportViews.h"
#include "project/ui/LocateImage.h"
#include "project/ui/ProjectImportViews.h"

#include "storefront/StorefrontUploadFixture.h"
#include "support/FileFixtures.h"
#include "support/LocateImageDriver.h"

#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orvella::test {
namespace {

// The search for originals with the real Locate Image dialog, played by the driver, while the
// search runs on a thread of its own as the run's does.
class UploadStorefrontImagesLocateTest : public StorefrontUploadFixture
{
protected:
    void SetUp() override
    {
        StorefrontUploadFixture::SetUp();
        ImportViews::install(&m_views);
        m_mainWindow.show();
        AppState::setDialogParent(&m_mainWindow);
    }
    void TearDown() override
    {
        // Both globals point at members of this fixture, so they are cleared before those members
        // are destroyed.
        AppState::setDialogParent(nullptr);
        ImportViews::install(nullptr);
        StorefrontUploadFixture::TearDown();
    }

    int locateOnThread(UploadStorefrontImages &run, const QList<std::shared_ptr<ImageData>> &images)
    {
        // -1 means that there is no result yet, so the wait ends at the first other value.
        std::atomic<int> result{-1};
        std::thread search([&] { result = run.locateAllHighResFiles(images); });
        const bool ended = waitUntil([&] { return result.load() != -1; });
        // Joined before anything is checked: the thread uses the locals of this method, and
        // destroying a thread that is still joinable would end the program.
        search.join();
        EXPECT_TRUE(ended);
        return result.load();
    }

    // The option is the index of the button in the question, and -1 closes the question without a
    // button.
    static ScriptedUser::Reply choose(int option)
    {
        ScriptedUser::Reply reply;
        reply.option = option;
        return reply;
    }

private:
    ProjectImportViews m_views;
    QWidget m_mainWindow;
};

TEST_F(UploadStorefrontImagesLocateTest, TwoOriginalsOfOneMovedFolderNeedOneDialog)
{
    const auto a = addPhoto(QStringLiteral("a.jpg"), {600, 400});
    const auto b = addPhoto(QStringLiteral("b.jpg"), {600, 400});
    const QString moved = pathInHome(QStringLiteral("moved"));
    // Renaming the folder makes both stored paths wrong at once.
    ASSERT_TRUE(QDir().rename(pathInHome(QStringLiteral("photos")), moved));
    ScriptedUser::current().answer(QStringLiteral("Unable to locate high resolution images."), choose(1));
    // Only a.jpg is picked by hand. The search has to find b.jpg beside it without showing the
    // dialog again.
    LocateImageDriver locate([&](LocateImage &dialog) {
        EXPECT_TRUE(dialog.chooseImage(QDir(moved).filePath(QStringLiteral("a.jpg"))));
    });
    const auto run = eventRun(QStringLiteral("All Images"), QStringLiteral("better"));

    EXPECT_EQ(locateOnThread(*run, {a, b}), 2);
    EXPECT_EQ(locate.shown(), 1);
    EXPECT_EQ(shownWithTitle("Unable to locate high resolution images."), 1);
    EXPECT_EQ(a->getOriginalFile(), QDir(moved).filePath("a.jpg"));
    EXPECT_EQ(b->getOriginalFile(), QDir(moved).filePath("b.jpg"));
    EXPECT_NE(contentsOf(a->getDataFile()).indexOf(QDir(moved).filePath("a.jpg").toUtf8()), -1) << "saved";
}

TEST_F(UploadStorefrontImagesLocateTest, ClosingTheQuestionLocatesAndTheDialogsCancelAsksFirst)
{
    const auto a = addPhoto(QStringLiteral("a.jpg"), {600, 400});
    ASSERT_TRUE(QFile::remove(photoFile(QStringLiteral("a.jpg"))));
    // Closing the question leads on to the locate dialog, just as option 1 does in the test above.
    ScriptedUser::current().answer(QStringLiteral("Unable to locate high resolution images."), choose(-1));
    // "No" keeps the dialog open; the next cancel's "Yes" leaves it.
    ScriptedUser::current().answerInTurn(QStringLiteral("Cancel Upload?"), {choose(0), choose(1)});
    LocateImageDriver locate([](LocateImage &dialog) {
        dialog.cancel();
        EXPECT_TRUE(dialog.isVisible());
        dialog.cancel();
    });
    const auto run = eventRun(QStringLiteral("All Images"), QStringLiteral("better"));

    EXPECT_EQ(locateOnThread(*run, {a}), 1);
    EXPECT_EQ(locate.shown(), 1);
    const std::vector<ScriptedUser::Shown> asked = ScriptedUser::current().shownTitled("Cancel Upload?");
    ASSERT_EQ(asked.size(), 2u);
    // The order of the buttons gives the scripted options their meaning: 0 is "No" and 1 is "Yes".
    EXPECT_EQ(asked.front().buttons, QStringList({"No", "Yes"}));
    EXPECT_EQ(asked.front().message.text, "Are you sure you want to cancel your upload?");
    // Waited for, since this message may appear only after the search has returned.
    ASSERT_TRUE(waitUntil([] { return shownWithTitle("Image Upload Cancelled") == 1; }));
}

} // namespace
} // namespace orvella::test
