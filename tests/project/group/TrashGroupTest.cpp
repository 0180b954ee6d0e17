/*
 * Exercises the whole life of a trashed image: the questions asked before trashing, its removal
 * from groups, restoring, and final deletion with its files. Calls whose names end in T hand back
 * a worker to wait for, while trashImage, trashImages and the delete calls are checked as soon as
 * they return. Questions go to a scripted user, so an answer is queued before the call that asks.
 * The record's trash flag, All Images and the Trash have to agree at each step. The last test
 * checks that agreement from outside, by killing a child process in mid-work and reopening its
 * project.
 */
#include "project/group/TrashGroup.h"

#include "image/CropSet.h"
#include "project/PassiveImageImporter.h"
#include "project/group/AlbumGroup.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/UnGroupedImageGroup.h"

#include "project/group/GroupProjectFixture.h"
#include "support/LogCapture.h"
#include "support/TestFileReading.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRectF>

#include <chrono>
#include <iostream>
#include <thread>

namespace orvella {
namespace {

class TrashGroupTest : public test::GroupProjectTest
{
protected:
    void SetUp() override
    {
        GroupProjectTest::SetUp();
        ASSERT_TRUE(m_project);
        m_a = addImage(QStringLiteral("a.jpg"));
        m_b = addImage(QStringLiteral("b.jpg"));
        m_c = addImage(QStringLiteral("c.jpg"));
    }

    TrashGroup &trash() { return m_project->getTrash(); }
    ImageGroup &all() { return m_project->getAllGroup(); }
    // Returns a reference, which cannot be null, so a miss records a failure and falls back to the
    // first group; the test goes on but is already marked as failed.
    RankedImageGroup &rank(int index)
    {
        for (const auto &group : m_project->getRankedImageGroups()) {
            if (group->getIndex() == index)
                return *group;
        }
        ADD_FAILURE() << "no ranking group " << index;
        return *m_project->getRankedImageGroups().front();
    }

    // A crop over the unit rectangle. The parent tells whom the crop belongs to, and the tests use
    // it to mark album, composite and ordinary crops.
    static std::shared_ptr<CropSet> crop(int parent)
    {
        return std::make_shared<CropSet>(std::make_shared<QRectF>(0, 0, 1, 1), 1, parent);
    }

    ImagePtr m_a;
    ImagePtr m_b;
    ImagePtr m_c;
};

TEST_F(TrashGroupTest, TrashingAnImageWithoutOrdersOrAlbumsAsksNothingAndTakesItOutOfItsGroups)
{
    ImageGroup &family = addUserGroup(QStringLiteral("Family"));
    family.addImages({m_a, m_b});
    auto album = std::make_shared<AlbumGroup>(QStringLiteral("Album - Wedding"), m_project.get());
    m_project->addGroup(album);
    // Added twice, so removing a single entry would leave the album still containing the image.
    album->addImage(m_a);
    album->addImage(m_a);
    rank(RankedImageGroup::YES).addImage(m_a);
    // The flag alone puts the image into the composites group, as the next assertion confirms.
    m_a->setIsCompositeImage(true);
    ASSERT_EQ(names(m_project->getCompositeImagesGroup()->getImageDataList()), QStringList{"a.jpg"});

    ASSERT_TRUE(waitFor(trash().addImageT(m_a)));

    EXPECT_EQ(user().shownCount(), 0u);
    EXPECT_TRUE(m_a->isTrash());
    EXPECT_EQ(names(trash().getImageDataList()), QStringList{"a.jpg"});
    EXPECT_EQ(names(all().getImageDataList()), (QStringList{"b.jpg", "c.jpg"}));
    EXPECT_FALSE(family.contains(m_a));
    EXPECT_FALSE(album->contains(m_a));
    EXPECT_FALSE(m_project->getUngroupedImageGroup().contains(m_a));
    // b is absent because it is still in Family, so only c has no group.
    EXPECT_EQ(names(m_project->getUngroupedImageGroup().getImageDataList()), QStringList{"c.jpg"});
    EXPECT_TRUE(m_project->getCompositeImagesGroup()->getImageDataList().empty());
    EXPECT_TRUE(rank(RankedImageGroup::YES).contains(m_a)) << "a ranking group keeps a trashed image";
    EXPECT_TRUE(rank(RankedImageGroup::YES).getImageDataList().empty()) << "and hides it";

    trash().restoreImages({m_a});

    EXPECT_FALSE(m_a->isTrash());
    EXPECT_TRUE(trash().getImageDataList().empty());
    // The image comes back at the end, not in its former first place.
    EXPECT_EQ(names(all().getImageDataList()), (QStringList{"b.jpg", "c.jpg", "a.jpg"}));
    EXPECT_FALSE(family.contains(m_a)) << "a restored image does not return to its user groups";
    // Family and the album dropped the image, so once restored it counts as ungrouped.
    EXPECT_EQ(names(m_project->getUngroupedImageGroup().getImageDataList()), (QStringList{"c.jpg", "a.jpg"}));
    // The rank was never removed, only hidden, so it returns without a new ranking.
    EXPECT_EQ(names(rank(RankedImageGroup::YES).getImageDataList()), QStringList{"a.jpg"});
}

TEST_F(TrashGroupTest, TrashingSeveralImagesNotifiesEachGroupOnce)
{
    ImageGroup &family = addUserGroup(QStringLiteral("Family"));
    family.addImages({m_a, m_b, m_c});
    test::CountingGroupListener listener;
    // The casts give the elements of the braced list one pointer type, without which the loop
    // cannot deduce it.
    for (ImageGroup *group : {&all(),
                              static_cast<ImageGroup *>(&trash()),
                              &family,
                              static_cast<ImageGroup *>(&rank(RankedImageGroup::MAYBE))})
        group->addListener(&listener);

    // c is named twice but enters once, and the Trash keeps the sequence of the request: c, a.
    ASSERT_TRUE(waitFor(trash().addImagesT({m_c, m_a, m_c})));

    EXPECT_EQ(names(trash().getImageDataList()), (QStringList{"c.jpg", "a.jpg"}));
    EXPECT_EQ(names(all().getImageDataList()), QStringList{"b.jpg"});
    EXPECT_EQ(names(family.getImageDataList()), QStringList{"b.jpg"});
    // Two images leave in one call, yet each group reports once. A notification per image would
    // give 2.
    EXPECT_EQ(listener.count(QStringLiteral("All Images")), 1);
    EXPECT_EQ(listener.count(QStringLiteral("Trash")), 1);
    EXPECT_EQ(listener.count(QStringLiteral("Family")), 1);
    // Maybe keeps its members, but its visible list shrinks from three to one, so it has to report
    // too.
    EXPECT_EQ(listener.count(QStringLiteral("Ranking - Maybe")), 1);
    EXPECT_EQ(names(rank(RankedImageGroup::MAYBE).getImageDataList()), QStringList{"b.jpg"});

    // Trashing what the Trash holds already does nothing.
    ASSERT_TRUE(waitFor(trash().addImagesT({m_a})));
    EXPECT_EQ(listener.count(QStringLiteral("Trash")), 1);
    // An empty request starts no worker, so callers must check for null before waiting.
    EXPECT_EQ(trash().addImagesT({}), nullptr);

    // Has to name the same groups as the loop above: the listener is a local, and a group that
    // kept it would hold a dangling pointer.
    for (ImageGroup *group : {&all(),
                              static_cast<ImageGroup *>(&trash()),
                              &family,
                              static_cast<ImageGroup *>(&rank(RankedImageGroup::MAYBE))})
        group->removeListener(&listener);
}

TEST_F(TrashGroupTest, TrashingByIdentifierRunsOnAWorkerAndRestoringByIdentifierAppendsToAllImages)
{
    // These overloads return nothing to wait for, so the test polls below. The unknown identifier
    // must pass without effect.
    trash().addImage(QStringLiteral("id-b_jpg"));
    trash().addImage(QStringLiteral("id-unknown"));
    // Bounds the polling at 20 seconds, so a worker that never delivers fails the test instead of
    // hanging it.
    QDeadlineTimer deadline(20000);
    while (!trash().contains(m_b) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The loop ends once b is in the Trash, when the worker for the unknown identifier may still
    // be running.
    trash().finishWorkers();
    ASSERT_TRUE(trash().contains(m_b));

    // Removing by identifier is a restore that is complete on return: the flag is cleared and b
    // goes to the end of All Images.
    trash().remove(QStringLiteral("id-b_jpg"));
    EXPECT_FALSE(m_b->isTrash());
    EXPECT_FALSE(trash().contains(m_b));
    EXPECT_EQ(names(all().getImageDataList()), (QStringList{"a.jpg", "c.jpg", "b.jpg"}));
}

TEST_F(TrashGroupTest, AnImageUsedInAnAlbumIsTrashedOnlyWhenThePersonAgrees)
{
    // The first crop marks the image as used in an album and the second is an ordinary one.
    // Agreeing must remove just the first.
    m_a->addCropSet(crop(TrashGroup::ALBUM_CROP_PARENT), false);
    m_a->addCropSet(crop(1), false);
    ASSERT_TRUE(m_a->isInAnyAlbum());

    // The album question has the same title as the order question; only the text tells them apart.
    user().answer(QStringLiteral("Trash image and remove orders?"), reply(1));
    ASSERT_TRUE(waitFor(trash().addImageT(m_a)));
    EXPECT_FALSE(trash().contains(m_a));
    EXPECT_TRUE(all().contains(m_a));
    // Cancel must leave the crops alone as well as the groups.
    EXPECT_EQ(m_a->getCropSets().size(), 2);
    ASSERT_EQ(user().shownCount(), 1u);
    const test::ScriptedUser::Shown asked = user().shown().front();
    EXPECT_EQ(asked.message.title, QStringLiteral("Trash image and remove orders?"));
    EXPECT_EQ(asked.buttons, (QStringList{"Trash Image", "Cancel"}));
    // The text is compared in full, including the double space after Pressing.
    EXPECT_EQ(asked.message.text,
              QStringLiteral(
                  "<html>The image :<p><p><b>a.jpg</b><p><p>is used in one or more album designs. "
                  "Pressing  <p>\"Trash Image\" will put this image in the trash and <p>remove it from "
                  "the albums it is used in. Pressing <p>\"Cancel\" will not put the image in the trash, "
                  "and <p>will not remove it from its albums."));

    freshUser().answer(QStringLiteral("Trash image and remove orders?"), reply(0));
    trash().trashImage(m_a);
    EXPECT_TRUE(trash().contains(m_a));
    ASSERT_EQ(m_a->getCropSets().size(), 1);
    EXPECT_EQ(m_a->getCropSets().front()->getParent(), 1) << "the album's crop masks go";

    // The record is written in the background, so reading the file before this could find the old
    // state.
    m_project->waitForSaves();
    QFile record(m_a->getDataFile());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray written = record.readAll();
    EXPECT_TRUE(written.contains("<trash>true</trash>")) << written.constData();
    // Closing tags count the crop sets on disk: one, the same as in memory.
    EXPECT_EQ(written.count("</crop-set>"), 1) << written.constData();
}

TEST_F(TrashGroupTest, AWorkerStoppedWhileItsQuestionWaitsTrashesNothing)
{
    // The flag is enough to raise the album question, without a crop set.
    m_b->setInAlbum(true);
    // Both outlive the inner block: the capture ends there, but the worker and the log text are
    // checked afterwards.
    std::shared_ptr<QThread> worker;
    std::string log;
    {
        test::LogCapture capture;
        // The GUI thread runs no events here, so the question cannot be answered before the
        // Trash stops its workers.
        worker = trash().addImageT(m_b);
        trash().finishWorkers();
        // Taken while the capture still exists, and after finishWorkers so that the worker's
        // message is in it.
        log = capture.text();
    }
    EXPECT_TRUE(worker->isFinished());
    EXPECT_NE(log.find(" ERROR WAITING TO SHOW USER TRASH ORDER MESSAGE "), std::string::npos);
    EXPECT_FALSE(trash().contains(m_b));
    EXPECT_FALSE(m_b->isTrash());
    EXPECT_TRUE(all().contains(m_b));
    QCoreApplication::processEvents(); // the question still shows afterwards; its answer is dropped
    EXPECT_FALSE(trash().contains(m_b));
}

TEST_F(TrashGroupTest, TrashingWithoutChecksAsksNothingEvenForAnAlbumImage)
{
    // Family membership shows that leaving out the questions does not leave out the removal from
    // groups.
    ImageGroup &family = addUserGroup(QStringLiteral("Family"));
    family.addImage(m_c);
    m_c->setInAlbum(true);

    trash().addImageNoAlbumOrOrderChecks(m_c);

    EXPECT_EQ(user().shownCount(), 0u);
    EXPECT_TRUE(m_c->isTrash());
    EXPECT_TRUE(trash().contains(m_c));
    EXPECT_FALSE(all().contains(m_c));
    EXPECT_FALSE(family.contains(m_c));
    EXPECT_FALSE(m_project->getUngroupedImageGroup().contains(m_c));
}

TEST_F(TrashGroupTest, EmptyTrashOnAnEmptyTrashShowsNoDialog)
{
    // No answer is queued, because the emptiness check has to come before the question.
    trash().emptyTrash();
    EXPECT_EQ(user().shownCount(), 0u);
}

TEST_F(TrashGroupTest, DeletingRemovesTheRecordAndItsFilesAndTheOriginalOnlyWhenTicked)
{
    trash().trashImages({m_a, m_b});
    // The paths are noted before deletion, so the later checks do not depend on what a deleted
    // record still reports.
    const QString originalA = m_a->getOriginalFile();
    const QString originalB = m_b->getOriginalFile();
    const QString dataFileA = m_a->getDataFile();
    // Creates an empty thumbnail, so that its removal can be observed.
    QFile thumb(m_a->getThumbFile());
    ASSERT_TRUE(thumb.open(QIODevice::WriteOnly));
    thumb.close();
    ASSERT_TRUE(QFileInfo::exists(dataFileA));
    test::CountingGroupListener listener;
    trash().addListener(&listener);

    // The second argument is the check box. It is ticked here together with Cancel, to show that
    // the tick alone deletes nothing.
    user().answer(QStringLiteral("Delete image?"), reply(1, true));
    trash().deleteImage(m_a);
    EXPECT_TRUE(trash().contains(m_a)) << "Cancel deletes nothing";
    EXPECT_TRUE(QFileInfo::exists(originalA));

    freshUser().answer(QStringLiteral("Delete image?"), reply(0, true));
    trash().deleteImage(m_a);
    EXPECT_FALSE(trash().contains(m_a));
    EXPECT_EQ(m_project->getImageData(QStringLiteral("id-a_jpg")), nullptr);
    EXPECT_FALSE(QFileInfo::exists(originalA));
    EXPECT_FALSE(QFileInfo::exists(dataFileA));
    EXPECT_FALSE(QFileInfo::exists(thumb.fileName()));
    // One deletion reports twice, and one of the two reports carries the mark. Counted before
    // emptyTrash, which could add more.
    EXPECT_EQ(listener.count(QStringLiteral("Trash")), 2);
    EXPECT_EQ(listener.marked(QStringLiteral("Trash")), 1) << "the first removal is part of the deletion";

    // Uses user and not freshUser, so this question is recorded after the previous one.
    user().answer(QStringLiteral("Empty Trash?"), reply(0, false));
    trash().emptyTrash();
    EXPECT_TRUE(trash().getImageDataList().empty());
    EXPECT_EQ(m_project->getImageData(QStringLiteral("id-b_jpg")), nullptr);
    EXPECT_TRUE(QFileInfo::exists(originalB)) << "unticked, the original stays";
    trash().removeListener(&listener);

    // Holds the confirmed deletion and the emptying. The cancelled question is not among them,
    // because freshUser began a new record.
    const std::vector<test::ScriptedUser::Shown> shown = user().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].buttons, (QStringList{"Delete Image", "Cancel"}));
    EXPECT_EQ(shown[0].message.checkBoxCaption, QStringLiteral("Delete High-Res image as well"));
    EXPECT_TRUE(shown[0].message.text.startsWith(QStringLiteral(
        "<html>Are you sure you want to delete this image?<p><p>Pressing \"Delete Image\" below will "
        "remove the<p>image you have selected:<p><p><b>a.jpg</b><p><p>from the project")));
    EXPECT_EQ(shown[1].buttons, (QStringList{"Empty Trash", "Cancel"}));
    EXPECT_EQ(shown[1].message.checkBoxCaption, QStringLiteral("Delete High-Res image as well"));
}

TEST_F(TrashGroupTest, DeletingSeveralImagesListsTheirNamesOnShortLines)
{
    ImageList many;
    // Pads the number to three digits, so 7 becomes 007 and every name is 25 characters long.
    for (int i = 0; i < 30; ++i)
        many.push_back(addImage(QStringLiteral("wedding_reception_%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
    trash().trashImages(many);
    user().answer(QStringLiteral("Delete images?"), reply(1));

    trash().deleteImages(many);

    ASSERT_EQ(user().shownCount(), 1u);
    const test::ScriptedUser::Shown asked = user().shown().front();
    EXPECT_EQ(asked.message.title, QStringLiteral("Delete images?"));
    EXPECT_EQ(asked.buttons, (QStringList{"Delete Images", "Cancel"}));
    EXPECT_EQ(asked.message.checkBoxCaption, QStringLiteral("Delete High-Res images as well"));
    const QString text = asked.message.text;
    // Two names and their separators make 54 characters, after which the list breaks to a new
    // line.
    EXPECT_TRUE(
        text.contains(QStringLiteral("<b>wedding_reception_000.jpg, wedding_reception_001.jpg, </b><p><b>"
                                     "wedding_reception_002.jpg")));
    EXPECT_TRUE(text.contains(QStringLiteral("...</b><p><p>from the project completely.")));
    // Five breaks make six lines, far too few for 30 names at two per line, hence the dots at the
    // end.
    EXPECT_EQ(text.count(QStringLiteral("</b><p><b>")), 5);
    EXPECT_EQ(trash().getImageDataList().size(), 30u) << "Cancel deletes nothing";
}

TEST_F(TrashGroupTest, AnImageUsedInACompositeIsDeletedOnlyWhenThePersonAgrees)
{
    // a and b get a crop with parent 5 and c gets none, so the question below names a and b and
    // leaves out c.
    m_a->addCropSet(crop(5), false);
    m_b->addCropSet(crop(5), false);
    trash().trashImages({m_a, m_b});

    // The script matches part of the title, so the same text serves the plural question here and
    // the singular one below.
    user().answer(QStringLiteral("and remove from composites?"), reply(1));
    EXPECT_FALSE(trash().deleteCheck({m_a, m_b, m_c}));
    // An image outside any composite passes without a question, so the count stays at 1.
    EXPECT_TRUE(trash().deleteCheck({m_c}));
    ASSERT_EQ(user().shownCount(), 1u);
    const test::ScriptedUser::Shown asked = user().shown().front();
    EXPECT_EQ(asked.message.title, QStringLiteral("Trash images and remove from composites?"));
    EXPECT_EQ(asked.buttons, (QStringList{"Delete Image", "Cancel"}));
    EXPECT_TRUE(asked.message.text.startsWith(QStringLiteral(
        "<html>The images :<p><p><b>a.jpg</b><p><b>b.jpg</b><p><p>are used in one or more "
        "composites. Pressing  <p>\"Delete Image\" will continue to delete these <p>images and remove "
        "them from the composites they are <p>used in.")));

    freshUser().answer(QStringLiteral("and remove from composites?"), reply(0));
    EXPECT_TRUE(trash().deleteCheck({m_a}));
    EXPECT_EQ(user().shown().back().message.title, QStringLiteral("Trash image and remove from composites?"));
}

TEST_F(TrashGroupTest, DeletingACompositeDeletesItsTemplateFolderAndThePlacedImagesCropMasks)
{
    // Kept in a variable because the template below refers to the crop by its identifier.
    const std::shared_ptr<CropSet> placedCrop = crop(5);
    m_c->addCropSet(placedCrop, false);
    m_a->setIsCompositeImage(true);
    const QString templates = QDir(m_project->getProjectDir()).filePath(QStringLiteral("Templates"));
    // The template ties the pieces together: ImageDataID names the composite record, ID its folder
    // under Templates, and the layer names the placed image and the crop made for it. Deleting a
    // must follow these links to remove folder T1 and the crop on c.
    const QByteArray document
        = "<DigitalTemplate><ImageDataID>id-a_jpg</ImageDataID><ID>T1</ID><Layer><Area><Image>id-c_jpg"
          "</Image><TemplateCropSet><TemplateCropSetID>"
          + QByteArray::number(placedCrop->getId())
          + "</TemplateCropSetID></TemplateCropSet></Area></Layer></DigitalTemplate>";
    // writeFile takes a path relative to the test home, so the absolute path is converted first.
    writeFile(QDir(homePath()).relativeFilePath(templates + QStringLiteral("/T1/template.xml")), document);
    trash().trashImages({m_a});

    // false keeps the original file, which the last check confirms.
    trash().deleteImages({m_a}, false);

    EXPECT_FALSE(QFileInfo::exists(templates + QStringLiteral("/T1")));
    EXPECT_TRUE(m_c->getCropSets().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(m_a->getOriginalFile()));
}

TEST_F(TrashGroupTest, DeletingATrashedImageTakesItOutOfTheProxyGenerationAndLeavesTheOthers)
{
    PassiveImageImporter &generator = *m_project->getImageImporter();
    // Suspended so that queued entries stay put; otherwise the generator could finish one and drop
    // it before the checks.
    generator.suspendImport();
    generator.add(m_a, m_a->getOriginalFile());
    generator.add(m_b, m_b->getOriginalFile());
    trash().trashImages({m_a});
    // Trashing leaves the entry queued, since the image may be restored. Only deletion takes it
    // out.
    ASSERT_TRUE(generator.contains(*m_a));

    trash().deleteImages({m_a}, false);

    EXPECT_FALSE(generator.contains(*m_a)) << "no proxy may be written for a deleted record";
    EXPECT_TRUE(generator.contains(*m_b));
}

TEST_F(TrashGroupTest, ACompositeWhoseIdIsNotAPlainNameDeletesNoFolder)
{
    m_a->setIsCompositeImage(true);
    const QString templates = QDir(m_project->getProjectDir()).filePath(QStringLiteral("Templates"));
    // The document lies in folder T2, but its ID climbs out of Templates through its dot-dot
    // parts.
    writeFile(QDir(homePath()).relativeFilePath(templates + QStringLiteral("/T2/template.xml")),
              "<DigitalTemplate><ImageDataID>id-a_jpg</ImageDataID><ID>../../keep</ID></DigitalTemplate>");
    const QString outside = QDir(m_project->getProjectDir()).filePath(QStringLiteral("../../keep/file"));
    writeFile(QDir(homePath()).relativeFilePath(QDir::cleanPath(outside)), "precious");
    trash().trashImages({m_a});

    test::LogCapture log;
    trash().deleteImages({m_a}, false);

    EXPECT_TRUE(QFileInfo::exists(QDir::cleanPath(outside)));
    // A refused ID deletes no folder at all, not even the one the document was found in.
    EXPECT_TRUE(QFileInfo::exists(templates + QStringLiteral("/T2/template.xml")));
    EXPECT_NE(log.text().find("NOT A PLAIN NAME"), std::string::npos);
}

TEST_F(TrashGroupTest, ACompositeWhoseTemplateIdNamesNoFolderOfTemplatesDeletesNothing)
{
    const QString projectDir = m_project->getProjectDir();
    writeFile(QStringLiteral("keep/file"), "precious");
    // Includes the parent and current folder, an absolute path, and climbing paths with either
    // kind of slash. Joined to Templates without a check, T9/.. would name the Templates folder
    // itself.
    const QString ids[] = {"<ID>..</ID>", "<ID>.</ID>", "<ID></ID>", "", "<ID>" + homePath() + "/keep</ID>",
                           "<ID>T9/..</ID>", "<ID>T9\\..</ID>", "<ID>../../keep</ID>"};
    int index = 0;
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        // Raises the index before its first use, so image k1.jpg goes with folder T1, k2.jpg with
        // T2 and so on.
        const QString name = QStringLiteral("k%1.jpg").arg(++index);
        const ImagePtr image = addImage(name);
        image->setIsCompositeImage(true);
        const QString templateFile = projectDir + QStringLiteral("/Templates/T%1/template.xml").arg(index);
        writeFile(QDir(homePath()).relativeFilePath(templateFile),
                  ("<DigitalTemplate><ImageDataID>" + image->getID() + "</ImageDataID>" + id + "</DigitalTemplate>").toUtf8());
        trash().trashImages({image});
        // Taken after trashing, so only the deletion can cause a difference. The project folder is
        // left out because deleting a record changes files there.
        const std::map<std::string, std::string> before = test::listingOutside(homePath(), projectDir);

        // A new capture for each ID, so a message logged for an earlier one cannot satisfy the
        // check.
        test::LogCapture log;
        trash().deleteImages({image}, false);

        EXPECT_EQ(test::listingOutside(homePath(), projectDir), before);
        EXPECT_TRUE(QFileInfo::exists(templateFile));
        EXPECT_NE(log.text().find("NOT A PLAIN NAME"), std::string::npos);
    }
}

TEST_F(TrashGroupTest, TheTrashIsPermanentAndProtected)
{
    EXPECT_TRUE(trash().isPermanent());
    EXPECT_TRUE(trash().isProtected());
    EXPECT_EQ(trash().getGroupName(), QStringLiteral("Trash"));
}

// Carries the project folder from the parent test to its child process.
const char *const TrashKillLoopVariable = "ORVELLA_TEST_TRASH_KILL_LOOP";

// Runs only as the child process of the test below: trashes and restores every record, one at a
// time, until killed.
TEST(TrashKillLoop, TrashesAndRestoresUntilKilled)
{
    // An ordinary run of the test program has no such variable and skips this endless loop. It is
    // a plain TEST because the child works on the parent's project instead of setting up its own.
    const QString folder = qEnvironmentVariable(TrashKillLoopVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "the child of AProcessKilledWhileTrashingOrRestoringLosesNoRecord";
    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(opened);
    TrashGroup &trash = opened.project->getTrash();
    // Printed once the project is open, so a kill lands in the loop. endl flushes; in a pipe the
    // text could otherwise stay buffered while the parent waits for it.
    std::cout << "trash-loop-ready" << std::endl;
    // All images are trashed before any is restored, so kills can land in either phase and with
    // any mix of the two.
    for (;;) {
        for (const ImageGroup::ImagePtr &image : opened.project->getList())
            trash.trashImage(image);
        for (const ImageGroup::ImagePtr &image : opened.project->getTrashList())
            trash.restoreImages({image});
    }
}

TEST_F(TrashGroupTest, AProcessKilledWhileTrashingOrRestoringLosesNoRecord)
{
    constexpr int recordCount = 50;
    constexpr int kills = 200;
    // Starts at 3 because SetUp has already added three images, which makes 50 in all.
    for (int i = 3; i < recordCount; ++i)
        addImage(QStringLiteral("img%1.jpg").arg(i));
    // With their proxies in place no opening starts the proxy generator.
    for (const ImagePtr &image : all().getImageDataList())
        writeFile(QStringLiteral("Orvella/Projects/") + QFileInfo(m_project->getProjectDir()).fileName() + QStringLiteral("/lowres/")
                      + image->getID(),
                  "jpeg");
    // With every image in Family, each trashing has to change a group as well as the record, and a
    // kill may fall between the two.
    ImageGroup &family = addUserGroup(QStringLiteral("Family"));
    family.addImages(all().getImageDataList());
    m_project->saveProject();
    // The child reads the folder from disk, so everything has to be written before the project
    // closes.
    m_project->waitForSaves();
    const QString folder = m_project->getProjectDir();
    // Closed before the first child starts, so that two processes never work on the folder at
    // once.
    m_project.reset();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the child at the test home instead of the real one.
    environment.insert("HOME", homePath());
    environment.insert(TrashKillLoopVariable, folder);
    // The fixed seed repeats the same delays on each run, though the point a kill hits still
    // depends on scheduling.
    QRandomGenerator killTimes(20240611);
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE(kill);
        QProcess child;
        child.setProcessEnvironment(environment);
        // Starts this same program again, with a filter that leaves only the loop.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TrashKillLoop.*"});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray output;
        const QDeadlineTimer ready(30000);
        // Also ends when the child stops by itself, so an early exit does not use up the 30
        // seconds.
        while (!output.contains("trash-loop-ready") && !ready.hasExpired() && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            output += child.readAllStandardOutput();
        }
        ASSERT_TRUE(output.contains("trash-loop-ready")) << output.toStdString();
        // A random point inside the trashing and restoring that follow.
        std::this_thread::sleep_for(std::chrono::microseconds(killTimes.bounded(20000)));
        // On Unix this is SIGKILL: no destructor runs and no pending save is finished.
        child.kill();
        // The child must be gone before the folder is reopened, or it could still be writing.
        ASSERT_TRUE(child.waitForFinished(10000));

        // Nothing is reset between rounds. Each child continues from what the last kill left, so
        // damage would carry on into later rounds.
        ImageProject::OpenResult reopened = ImageProject::getProject(folder, nullptr);
        ASSERT_TRUE(reopened) << reopened.message.toStdString();
        ImageGroup &reopenedAll = reopened.project->getAllGroup();
        TrashGroup &reopenedTrash = reopened.project->getTrash();
        // Includes trashed images, so a record lost from either side makes the count fall below
        // 50.
        const ImageList records = reopened.project->getImagesInOrder();
        ASSERT_EQ(records.size(), std::size_t(recordCount));
        for (const ImagePtr &record : records) {
            SCOPED_TRACE(record->getName().toStdString());
            // Together the two assertions put each record in exactly one of All Images and the
            // Trash, as its own flag says.
            ASSERT_EQ(reopenedTrash.contains(record), record->isTrash());
            ASSERT_EQ(reopenedAll.contains(record), !record->isTrash());
        }
        // contains would not notice an image listed twice, but the sum would: 30 shown and 20
        // trashed give 50, and one duplicate gives 51.
        ASSERT_EQ(reopenedAll.getImageDataList().size() + reopenedTrash.getImageDataList().size(),
                  std::size_t(recordCount));
        // Checked in one direction only: a restored image does not return to Family, so missing
        // members are expected, and so is a project in which the group is not found.
        if (const ImageGroup *reopenedFamily = reopened.project->getGroupObjectByName(QStringLiteral("Family"))) {
            for (const ImagePtr &image : reopenedFamily->getImageDataList())
                ASSERT_FALSE(image->isTrash()) << image->getName().toStdString() << " is trashed and in Family";
        }
    }
}

} // namespace
} // namespace orvella
