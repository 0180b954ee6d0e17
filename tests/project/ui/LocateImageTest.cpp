/*
 * Checks the dialog that finds the missing original of an image, by calling its choose and cancel
 * methods directly and reading back the located file and the folder offered for further searches.
 * Records are added to the kit's project with an original path where no file lies, and the
 * questions on the way are answered by a scripted user. The last two tests enter through the
 * project instead, whose calls open the dialog themselves. There a step is queued beforehand and
 * runs inside the dialog's own event loop.
 */
#include "project/ui/LocateImage.h"

#include "base/AppState.h"

#include "project/ui/ImportViewsTestKit.h"
#include "base/settings/DataHome.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Three options; the first goes on locating, the third cancels the rest.
class Texts final : public LocateImage::CancelDialogText
{
public:
    int getContinueIndex() const override { return 0; }
    int getInitialIndex() const override { return 0; }
    QString getMessage() const override { return QStringLiteral("Really cancel?"); }
    QStringList getOptions() const override
    {
        return {QStringLiteral("Go on"), QStringLiteral("Skip"), QStringLiteral("Stop")};
    }
    QString getTitle() const override { return QStringLiteral("Cancel Test?"); }
};

class LocateImageTest : public test::ImportViewsTestKit
{
protected:
    // The project's questions go over the main window; the test's window stands in for it.
    void SetUp() override
    {
        // The kit has to be set up before the parent is registered, and TearDown undoes both in
        // reverse. The registered pointer refers to a member of the fixture, so it is cleared
        // while that widget still exists.
        ImportViewsTestKit::SetUp();
        AppState::setDialogParent(&m_window);
    }
    void TearDown() override
    {
        AppState::setDialogParent(nullptr);
        ImportViewsTestKit::TearDown();
    }

    // A record whose original was at camera/gone/<name> and is not there.
    std::shared_ptr<ImageData> lostRecord(const QString &name)
    {
        // The name serves as image name and as file name, so a folder matches when it holds a file
        // of exactly this name. Tests put their photos elsewhere under camera, never in
        // camera/gone.
        auto image = std::make_shared<ImageData>(m_project->getProjectDir(),
                                                 name,
                                                 pathInHome(QStringLiteral("camera/gone/") + name),
                                                 5,
                                                 m_project.get());
        image->setImageID(ImageData::generateImageID());
        m_project->addImage(image);
        return image;
    }

    // While the next locate dialog is open, runs the step on it.
    static void whenLocateOpens(std::function<void(LocateImage &)> step)
    {
        // Must be called before the call that opens the dialog: that call blocks, and the timer
        // fires once its event loop runs. It fires once, so each expected dialog needs a call of
        // its own. A failed ASSERT leaves just the lambda, not the test.
        QTimer::singleShot(0, QCoreApplication::instance(), [step = std::move(step)] {
            auto *dialog = dynamic_cast<LocateImage *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            step(*dialog);
        });
    }

    QWidget m_window;
};

TEST_F(LocateImageTest, AFolderHoldingTheOldNameRelinksAndWritesTheRecord)
{
    const std::shared_ptr<ImageData> image = lostRecord(QStringLiteral("a.jpg"));
    const QString found = photo(QStringLiteral("moved/a.jpg"));
    // The last argument is the relink flag. With true the dialog itself changes the record, which
    // is why the new path is expected in the image and in its file on disk.
    std::unique_ptr<LocateImage> dialog
        = LocateImage::create(&m_window, image->getOriginalFile(), image, true);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->chooseFolder(found)) << "a file chosen as folder stands for its folder";
    EXPECT_EQ(dialog->getLocatedFile(),
              QDir(pathInHome(QStringLiteral("camera/moved"))).filePath(QStringLiteral("a.jpg")));
    EXPECT_EQ(dialog->getLookInFolder(),
              QFileInfo(pathInHome(QStringLiteral("camera/moved"))).absoluteFilePath());
    EXPECT_EQ(image->getOriginalFile(), dialog->getLocatedFile());
    const auto record = readXml(image->getDataFile());
    EXPECT_EQ(XmlUtils::getNodeValue(record->document_element(), QStringLiteral("image-original-file")),
              dialog->getLocatedFile());
    // No answer was scripted for this question, and the unscripted one accepts the offer, hence
    // the folder returned by getLookInFolder above.
    EXPECT_EQ(shownWithTitle(QStringLiteral("Check this folder automatically?")), 1);
}

TEST_F(LocateImageTest, NoToTheFolderOfferAndAMissingCandidateLeaveNoFolder)
{
    const std::shared_ptr<ImageData> image = lostRecord(QStringLiteral("b.jpg"));
    std::unique_ptr<LocateImage> dialog
        = LocateImage::create(&m_window, image->getOriginalFile(), image, false);
    // No b.jpg was put into camera, so the choice is refused. The message is waited for, as it may
    // appear after the call has returned.
    EXPECT_FALSE(dialog->chooseFolder(pathInHome(QStringLiteral("camera"))));
    EXPECT_TRUE(waitUntil([] { return shownWithTitle(QStringLiteral("Could not find image.")) == 1; }));

    // Answer 1 declines the offer. The image is still located, but no folder is kept for later
    // searches.
    test::ScriptedUser::current().answer(QStringLiteral("Check this folder automatically?"),
                                         {1, false, QString()});
    const QString other = photo(QStringLiteral("renamed.jpg"));
    // A single file may have any name: renamed.jpg is accepted for b.jpg, unlike in a folder,
    // where the old name is looked for.
    EXPECT_TRUE(dialog->chooseImage(other));
    EXPECT_EQ(dialog->getLocatedFile(), other);
    EXPECT_TRUE(dialog->getLookInFolder().isNull());
    EXPECT_NE(image->getOriginalFile(), other) << "without the relink flag the caller relinks";
}

TEST_F(LocateImageTest, CancelAsksTheProvidersQuestionAndOnlyItsContinueOptionKeepsTheDialog)
{
    static const Texts texts;
    const std::shared_ptr<ImageData> image = lostRecord(QStringLiteral("c.jpg"));
    std::unique_ptr<LocateImage> dialog
        = LocateImage::create(&m_window, image->getOriginalFile(), image, &texts, false);
    // Answer 0 equals getContinueIndex(), so the dialog goes on and still reports the original
    // path it was created with.
    test::ScriptedUser::current().answer(QStringLiteral("Really cancel?"), {0, false, QString()});
    dialog->cancel();
    EXPECT_EQ(dialog->getCancelChoice(), 0);
    EXPECT_EQ(dialog->getLocatedFile(), image->getOriginalFile());

    // Answer 2 differs from the continue index 0, so this time the cancel takes effect and the
    // located file becomes null, which tells the caller that nothing was found.
    test::ScriptedUser::install()->answer(QStringLiteral("Really cancel?"), {2, false, QString()});
    dialog->cancel();
    EXPECT_EQ(dialog->getCancelChoice(), 2);
    EXPECT_TRUE(dialog->getLocatedFile().isNull());
    EXPECT_FALSE(LocateImage::create(nullptr, QString(), image, false)) << "a parent window is needed";
}

TEST_F(LocateImageTest, AThumbnailIsFittedIntoTheBoxKeepingItsShape)
{
    // The longer side shrinks to 110 and fractions are dropped: 330x110 is divided by 3, giving
    // 110x36 from 36.67, and 100x400 gives 27 from 27.5. An image smaller than the box, such as
    // 80x60, is not enlarged.
    EXPECT_EQ(LocateImage::thumbnailSize(QSize(330, 110)), QSize(110, 36));
    EXPECT_EQ(LocateImage::thumbnailSize(QSize(100, 400)), QSize(27, 110));
    EXPECT_EQ(LocateImage::thumbnailSize(QSize(80, 60)), QSize(80, 60));
}

TEST_F(LocateImageTest, TheProjectsSearchLooksInTheOfferedFolderForTheNextImages)
{
    const auto first = lostRecord(QStringLiteral("x1.jpg"));
    const auto second = lostRecord(QStringLiteral("x2.jpg"));
    const QString moved = photo(QStringLiteral("moved/x1.jpg"));
    photo(QStringLiteral("moved/x2.jpg"));
    // Only one step is queued, so it serves the dialog of x1.jpg alone. x2.jpg has to be found
    // through the folder accepted there, without anyone choosing it.
    whenLocateOpens([moved](LocateImage &dialog) { dialog.chooseFolder(QFileInfo(moved).absolutePath()); });
    const auto found = m_project->attemptFindLostImages({first, second});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(first->getOriginalFile(), moved);
    EXPECT_EQ(second->getOriginalFile(), QFileInfo(moved).absolutePath() + QStringLiteral("/x2.jpg"));
}

TEST_F(LocateImageTest, ALegacyProjectsOriginalFoundInALocatedFolderIsQueuedAndItsProxiesRebuilt)
{
    const QString moved = photo(QStringLiteral("moved/old.jpg"));
    // The image is described inside project.xml itself, with its file name as its id, which is why
    // it is later fetched as old.jpg.
    const QString folder = writeProjectXml(
        QStringLiteral("01022020101010"),
        projectAttributes(QStringLiteral("Legacy"), QStringLiteral("42"), QString(), QStringLiteral("1.2"))
            + QStringLiteral("<image-data><image-name>old.jpg</image-name><image-id>old.jpg</image-id>"
                             "<image-original-file>%1</image-original-file></image-data>")
                  .arg(pathInHome(QStringLiteral("camera/gone/old.jpg"))));
    // Queued before the project is opened, because getProject shows the locate dialog and returns
    // after it is done.
    whenLocateOpens([moved](LocateImage &dialog) { dialog.chooseFolder(QFileInfo(moved).absolutePath()); });
    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(opened) << opened.message.toStdString();
    const std::shared_ptr<ImageData> image = opened.project->getImageData(QStringLiteral("old.jpg"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getOriginalFile(), moved);
    // The low resolution file is built in the background after the project has opened, so its
    // appearance is waited for.
    ASSERT_TRUE(waitUntil([&] {
        return QFileInfo::exists(DataHome::getLowResDir(folder) + QStringLiteral("/old.jpg"));
    }));
    // Ends the background import before the opened project goes out of scope.
    opened.project->terminateImport();
}

} // namespace
} // namespace orvella
