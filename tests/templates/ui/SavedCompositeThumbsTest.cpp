/*
 * Checks the browser of saved composites, which pairs the project's composite images with template
 * folders on disk and shows a cell for each image. Cells are gathered in the background, so
 * browser() waits for a first collection, and later changes are awaited by polling the cells or
 * the collection counter. Where a composite is opened or saved, the host's designer holds it, and
 * the tests compare the project's records with the cells.
 */
#include "base/BackgroundRuns.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "project/ImageProject.h"
#include "project/group/CompositeImagesGroup.h"
#include "templates/ui/SavedCompositeThumbs.h"
#include "templates/ui/ThumbFlowPanel.h"

#include "support/EventWait.h"
#include "support/ScriptedUser.h"

#include "support/DesignerFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

namespace orvella::test {

class SavedCompositeThumbsTest : public DesignerHostFixture
{
protected:
    // A composite folder naming the record, with its lowRes.jpg when asked.
    QString writeComposite(const QString &folder, const QString &id, bool lowRes)
    {
        const QDir dir(m_folder + QStringLiteral("/Templates/") + folder);
        QDir().mkpath(dir.path());
        // The record's ID is written both as an attribute and as an element; it ties the folder to
        // a project image. The folder name doubles as the description.
        writeBytes(dir.filePath(QStringLiteral("template.xml")),
                   "<DigitalTemplate ImageDataID=\"" + id.toUtf8() + "\"><ImageDataID>" + id.toUtf8()
                       + "</ImageDataID><TemplateWidth>10.0</TemplateWidth><TemplateHeight>8.0</TemplateHeight>"
                         "<Description>" + folder.toUtf8() + "</Description></DigitalTemplate>");
        if (lowRes) {
            QImage picture(50, 40, QImage::Format_RGB32);
            picture.fill(Qt::gray);
            EXPECT_TRUE(ImageUtils::saveJPEG(picture, dir.filePath(QStringLiteral("lowRes.jpg")), 0.9f).ok());
        }
        return dir.filePath(QStringLiteral("template.xml"));
    }

    // A new composite of the project shown in the host's designer, modified and not yet saved.
    DigitalCanvas *openDraft(const QString &description)
    {
        DigitalCanvas::Result made = DigitalCanvas::newCanvas(m_project.get(), &host().designer());
        EXPECT_TRUE(made.ok()) << made.errorMessage().toStdString();
        // ASSERT cannot be used in a function that returns a value, so a failure comes back as
        // null and callers check for it.
        if (!made)
            return nullptr;
        // Taken before the move below hands the canvas to the designer; it is good only while the
        // designer keeps this canvas.
        DigitalCanvas *canvas = made.value().get();
        canvas->setCanvasWidth(10);
        canvas->setCanvasHeight(8);
        canvas->setSize(QSize(500, 400));
        canvas->setDescription(description);
        host().designer().setCanvas(std::move(made).value());
        // Set last, so the draft counts as unsaved whatever the earlier steps did to the flag.
        canvas->setCanvasModified(true);
        return canvas;
    }

    int shownComposites() const { return int(m_project->getCompositeImagesGroup()->getImageDataList().size()); }

    SavedCompositeThumbs &browser()
    {
        SavedCompositeThumbs *composites = host().composites();
        // Until a first collection has ended, an empty list would say nothing about the project.
        EXPECT_TRUE(waitUntil([composites] { return composites->collectionCount() > 0; }));
        return *composites;
    }
};

TEST_F(SavedCompositeThumbsTest, CellsFollowTheCompositeGroupAndTheFirstFolderOfEachRecord)
{
    image(QStringLiteral("a"), QStringLiteral("Alpha.comp"), true);
    image(QStringLiteral("b"), QStringLiteral("Beta.comp"), true);
    // Not marked as a composite, so it gets no cell.
    image(QStringLiteral("p"), QStringLiteral("photo.jpg"));
    const QString first = writeComposite(QStringLiteral("100"), QStringLiteral("a"), true);
    // A second folder for the same record is passed over in favour of 100.
    writeComposite(QStringLiteral("200"), QStringLiteral("a"), true);
    // Without lowRes.jpg the folder does not count: Beta keeps its cell but has no template file.
    writeComposite(QStringLiteral("300"), QStringLiteral("b"), false);

    SavedCompositeThumbs &composites = browser();
    ASSERT_EQ(composites.getNumComposites(), 2);
    EXPECT_EQ(composites.cells()[0].image->getName(), QStringLiteral("Alpha.comp"));
    EXPECT_EQ(composites.cells()[0].templateFile, first);
    EXPECT_EQ(composites.cells()[1].image->getName(), QStringLiteral("Beta.comp"));
    EXPECT_TRUE(composites.cells()[1].templateFile.isNull());

    ThumbFlowPanel *panel = composites.panel();
    // A cell without a template file can be selected, yet it opens nothing.
    QTest::mouseDClick(panel, Qt::LeftButton, {}, panel->cellRect(1).center());
    EXPECT_EQ(composites.getIndex(), 1);
    EXPECT_EQ(host().designer().getDigitalCanvas(), nullptr);
    QTest::mouseDClick(panel, Qt::LeftButton, {}, panel->cellRect(0).center());
    EXPECT_EQ(composites.getIndex(), 0);
    ASSERT_NE(host().designer().getDigitalCanvas(), nullptr);
    EXPECT_EQ(host().designer().getDigitalCanvas()->getCanvasXmlFile(), first);

    EXPECT_EQ(composites.getCurrentComposite(), first);
    EXPECT_TRUE(composites.hasNextComposite());
    // The step moves to index 1 and answers null, as Beta has no file. The next step back
    // therefore returns to index 0 and gives Alpha, and one more finds no cell before it. Null
    // alone does not mark the end of the list; hasNextComposite() does.
    EXPECT_TRUE(composites.getNextComposite().isNull());
    EXPECT_FALSE(composites.hasNextComposite());
    EXPECT_EQ(composites.getPreviousComposite(), first);
    EXPECT_TRUE(composites.getPreviousComposite().isNull());
}

TEST_F(SavedCompositeThumbsTest, OpeningACellSavesTheOpenCompositeWithItsPreviewAndRecord)
{
    image(QStringLiteral("a"), QStringLiteral("Alpha.comp"), true);
    const QString alpha = writeComposite(QStringLiteral("100"), QStringLiteral("a"), true);
    SavedCompositeThumbs &composites = browser();
    ASSERT_EQ(composites.getNumComposites(), 1);
    DigitalCanvas *draft = openDraft(QStringLiteral("Draft"));
    ASSERT_NE(draft, nullptr);
    // Copied now, because opening another composite replaces the draft and its pointer must not be
    // used afterwards.
    const QDir folder(draft->getCanvasDir());
    test::ScriptedUser::Reply saveNow;
    // Option 2 is the answer that saves the draft before the other composite opens.
    saveNow.option = 2;
    test::ScriptedUser::current().answer(QStringLiteral("Save Composite?"), saveNow);

    QTest::mouseDClick(composites.panel(), Qt::LeftButton, {}, composites.panel()->cellRect(0).center());
    ASSERT_NE(host().designer().getDigitalCanvas(), nullptr);
    EXPECT_EQ(host().designer().getDigitalCanvas()->getCanvasXmlFile(), alpha);
    for (const char *name : {"template.xml", "lowRes.jpg", "backup.xml"})
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QString::fromLatin1(name)))) << name;
    EXPECT_EQ(shownComposites(), 2) << "the draft became a project image";
    EXPECT_TRUE(waitUntil([&composites, &folder] {
        return composites.getNumComposites() == 2
               && composites.cells()[1].templateFile == folder.filePath(QStringLiteral("template.xml"));
    }));
}

TEST_F(SavedCompositeThumbsTest, TheDesignersSaveOfAShownCompositeRefreshesTheBrowser)
{
    SavedCompositeThumbs &composites = browser();
    DigitalCanvas *draft = openDraft(QStringLiteral("Draft"));
    ASSERT_NE(draft, nullptr);
    ASSERT_TRUE(host().designer().saveComposite());
    EXPECT_TRUE(waitUntil([&composites] {
        return composites.getNumComposites() == 1 && !composites.cells()[0].templateFile.isNull();
    }));

    // A second save keeps the project's record, so only the designer's notice tells the browser.
    const int before = composites.collectionCount();
    draft->setCanvasModified(true);
    ASSERT_TRUE(host().designer().saveComposite());
    EXPECT_EQ(shownComposites(), 1);
    // The list holds one composite before and after, so the counter is what shows that a new
    // collection ran.
    EXPECT_TRUE(waitUntil([&composites, before] { return composites.collectionCount() > before; }));
    EXPECT_EQ(composites.getNumComposites(), 1);
}

TEST_F(SavedCompositeThumbsTest, AnEmptyListAnswersNoneToEveryStep)
{
    SavedCompositeThumbs &composites = browser();
    EXPECT_EQ(composites.getNumComposites(), 0);
    EXPECT_TRUE(composites.getCurrentComposite().isNull());
    EXPECT_TRUE(composites.getNextComposite().isNull());
    EXPECT_TRUE(composites.getPreviousComposite().isNull());
    EXPECT_FALSE(composites.hasNextComposite());
    EXPECT_FALSE(composites.hasPreviousComposite());
    composites.setToLastIndex();
    // The last index of an empty list is 0 here, not -1.
    EXPECT_EQ(composites.getIndex(), 0);
}

TEST_F(SavedCompositeThumbsTest, ANewCompositeImageIsShownAfterTheGroupChanges)
{
    SavedCompositeThumbs &composites = browser();
    writeComposite(QStringLiteral("100"), QStringLiteral("n"), true);
    image(QStringLiteral("n"), QStringLiteral("New.comp"), true);
    // Folder and image are both in place before the group announces its change, so the collection
    // that follows can find them.
    m_project->getCompositeImagesGroup()->updated();
    EXPECT_TRUE(waitUntil([&composites] { return composites.getNumComposites() == 1; }));
}

// The designer's browser may be told of a project that closes before its collection has ended
// (the designer is closed with the project): the collection reads a copy, never the project, and
// what it found of the closed project is not shown.
TEST_F(SavedCompositeThumbsTest, AProjectThatClosesWhileItsCompositesAreCollectedShowsNothing)
{
    SavedCompositeThumbs &composites = browser();
    // Repeated because how far the collection gets before the project closes can vary from run to
    // run.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<ImageProject> closing = ImageProject::createProject(QStringLiteral("Closing"));
        ASSERT_NE(closing, nullptr);
        auto record = std::make_shared<ImageData>(closing->getProjectDir(), QStringLiteral("Gone.comp"),
                                                  QString(), 1700000000000, closing.get());
        record->setImageID(QStringLiteral("g"));
        record->setIsCompositeImage(true);
        closing->addImage(record, false);
        // Shows there is something to collect, so the 0 below is not due to an empty project.
        ASSERT_EQ(closing->getCompositeImagesGroup()->getImageDataList().size(), 1u);
        // The first call hands over the project and the second drops it at once; the project is
        // then destroyed while its collection may still be running.
        composites.setProject(closing.get());
        composites.setProject(nullptr);
        closing.reset();
        ASSERT_TRUE(BackgroundRuns::waitUntilNoneLeft(30000));
        // Once the work has ended, its result may still be waiting as a posted event. Without
        // delivering it, the count could be 0 merely because nothing had arrived.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(composites.getNumComposites(), 0);
    }
}

} // namespace orvella::test
