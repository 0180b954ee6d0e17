/*
 * Checks what saving a project writes, when it writes, and what remains when the process is killed
 * in the middle of it. A save is asked for with saveProject or saveProjectXmlFile and done in the
 * background, so each test calls waitForSaves before it reads files. The files are then checked
 * with xmllint, read back tag by tag or loaded again through getProject. The kill test starts this
 * same test program as a child, which saves in a loop until the parent ends it.
 */
#include "project/ImageProject.h"

#include "project/ProjectSaving.h"
#include "project/group/ImageGroup.h"
#include "project/group/TrashGroup.h"
#include "image/ImageData.h"
#include "order/Order.h"

#include "support/OutsideTool.h"
#include "support/ProjectFixture.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

namespace orvella {
namespace {

// The parent test sets this for its child, with the project folder as the value; when it is unset,
// the loop test skips itself.
const char *const ProjectSaveLoopVariable = "ORVELLA_TEST_PROJECT_SAVE_LOOP";

// Builds the folder name a project gets at a given time: month, day, year, then the minute before
// the hour, then the second. 13:05:07 on 9 August 2024 gives 08092024050107.
QString nameAt(const QDateTime &time)
{
    // The hour runs from 1 to 12: 13 becomes 1, while midnight and noon both leave 0 and are
    // written as 12.
    int hour = time.time().hour() % 12;
    if (hour == 0)
        hour = 12;
    return QString::asprintf("%02d%02d%04d%02d%02d%02d", time.date().month(), time.date().day(), time.date().year(),
                             time.time().minute(), hour, time.time().second());
}

class ImageProjectSaveTest : public test::ProjectFixture
{
protected:
    QString value(const QString &file, const char *tag)
    {
        return XmlUtils::getNodeValue(readXml(file)->document_element(), QLatin1String(tag));
    }

    // A nonzero exit code means the file is not well formed; the tool's own output goes into the
    // failure text, so the broken spot can be found from the log.
    void expectLints(const QString &file)
    {
        const test::OutsideToolRun lint = test::runOutsideTool("xmllint", {"--noout", file});
        EXPECT_EQ(lint.exitCode, 0) << file.toStdString() << ": " << lint.output.toStdString();
    }
};

TEST_F(ImageProjectSaveTest, ANewProjectSavedWritesItsFolderProjectFileFirstOrderAndRegistryLine)
{
    makeLabCurrent(makeLab(QStringLiteral("42")));
    std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Wedding"));
    ASSERT_TRUE(project);
    project->saveProject();
    // The files are complete only after this; saveProject merely asks for them.
    project->waitForSaves();

    const QString folderName = QFileInfo(project->getProjectDir()).fileName();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(folderName).hasMatch()) << folderName.toStdString();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(folderName.left(8), today.toString(QStringLiteral("MMddyyyy")));
    // Eight digits of date and two of minutes come first, so the hour starts at position 10.
    const int hour = folderName.mid(10, 2).toInt();
    EXPECT_TRUE(hour >= 1 && hour <= 12) << hour;
    EXPECT_EQ(project->getProjectDir(), projectFolder(folderName));

    const QString projectFile = project->getProjectDir() + QStringLiteral("/project.xml");
    const std::unique_ptr<pugi::xml_document> document = readXml(projectFile);
    EXPECT_STREQ(document->document_element().name(), "orvella-project");
    // Compares the names in sequence, so a missing, extra or moved element fails.
    EXPECT_EQ(childNames(document->document_element()),
              QStringList({"project-name", "project-id", "number-of-orders", "current-order-number", "lab-id",
                           "check-resolution", "project-file-version", "pidnorlith"}));
    EXPECT_EQ(value(projectFile, "project-name"), "Wedding");
    EXPECT_EQ(value(projectFile, "project-id"), project->getProjectID());
    EXPECT_EQ(value(projectFile, "number-of-orders"), "1");
    EXPECT_EQ(value(projectFile, "current-order-number"), "1");
    EXPECT_EQ(value(projectFile, "lab-id"), "42");
    EXPECT_EQ(value(projectFile, "check-resolution"), "true");
    EXPECT_EQ(value(projectFile, "project-file-version"), "1.3");
    EXPECT_EQ(value(projectFile, "pidnorlith"), "false");
    expectLints(projectFile);

    // The number in the file name is the order number checked below.
    const QString orderFile = project->getProjectDir() + QStringLiteral("/order1.xml");
    const std::unique_ptr<pugi::xml_document> order = readXml(orderFile);
    EXPECT_STREQ(order->document_element().name(), "orvella-order");
    EXPECT_EQ(childNames(order->document_element()),
              QStringList({"order-number", "order-version", "order-name", "master-paper-type-id"}));
    EXPECT_EQ(value(orderFile, "order-number"), "1");
    EXPECT_EQ(value(orderFile, "order-version"), "5.7");
    EXPECT_EQ(value(orderFile, "order-name"), "Order1");
    expectLints(orderFile);

    // The registry file has the same name as the project folder and repeats the name, the lab id
    // and the file version from project.xml.
    EXPECT_EQ(fileBytes(pathInHome(QStringLiteral("Orvella/Projects/ProjectNameFiles/") + folderName)),
              QByteArray("Wedding|-|-|42|-|-|1.3|-|-|"));
    for (const QFileInfo &group : QDir(project->getGroupDir()).entryInfoList(QDir::Files))
        expectLints(group.filePath());

    // Kept aside, because the project is destroyed before the id is compared with the one loaded
    // from disk.
    const QString id = project->getProjectID();
    project.reset();
    // Loading what was just written shows that the reader and the writer agree, beyond the single
    // tags checked above.
    ImageProject::OpenResult reopened = ImageProject::getProject(projectFolder(folderName), nullptr);
    ASSERT_TRUE(reopened) << reopened.message.toStdString();
    EXPECT_EQ(reopened.project->getProjectName(), "Wedding");
    EXPECT_EQ(reopened.project->getProjectID(), id);
    EXPECT_EQ(reopened.project->getLabID(), "42");
    EXPECT_EQ(reopened.project->getProjectFileVersion(), 1.3);
    EXPECT_EQ(reopened.project->getNumberOfOrders(), 1);
    ASSERT_EQ(reopened.project->getAllOrders().size(), 1u);
    EXPECT_EQ(reopened.project->getCurrentOrder()->getOrderName(), "Order1");
    EXPECT_EQ(reopened.project->getRankedImageGroups().size(), 3u);
}

TEST_F(ImageProjectSaveTest, ANewProjectTakesTheNextFreeSecondWhenItsNameIsTaken)
{
    const QDateTime start = QDateTime::currentDateTime();
    QStringList taken;
    // Seconds 0 to 2 are taken by registry files alone and second 3 by a folder alone, so either
    // one has to count as taken.
    for (int second = 0; second < 3; ++second) {
        taken << nameAt(start.addSecs(second));
        writeFile(QStringLiteral("Orvella/Projects/ProjectNameFiles/") + taken.last(), "Other|-|-|1|-|-|");
    }
    QDir().mkpath(projectFolder(nameAt(start.addSecs(3))));
    taken << nameAt(start.addSecs(3));

    std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Clash"));
    ASSERT_TRUE(project);
    const QString chosen = QFileInfo(project->getProjectDir()).fileName();
    EXPECT_FALSE(taken.contains(chosen)) << chosen.toStdString();
    // The creation may begin a little after the start time, so a range is accepted: from a start
    // at second 10, names for 10 to 13 are taken and 14 to 19 are allowed.
    QStringList laterFree;
    for (int second = 4; second < 10; ++second)
        laterFree << nameAt(start.addSecs(second));
    EXPECT_TRUE(laterFree.contains(chosen)) << chosen.toStdString();
}

TEST_F(ImageProjectSaveTest, SavesInQuickSuccessionRunOneAfterTheOtherAndTheLastOneWins)
{
    std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("First"));
    ASSERT_TRUE(project);
    const QString projectFile = project->getProjectDir() + QStringLiteral("/project.xml");

    project->saveProject();
    // Must be true as soon as the save is asked for, not just once the writing starts.
    EXPECT_TRUE(project->isProjectSaving());
    // The name changes while the first save may still be running; the file must end up with the
    // later one.
    project->setName(QStringLiteral("Second"));
    project->saveProject();
    EXPECT_TRUE(project->isProjectSaving());
    project->waitForSaves();
    EXPECT_FALSE(project->isProjectSaving());
    EXPECT_EQ(value(projectFile, "project-name"), "Second");

    // Two threads asking at once never leave a torn or stale file behind.
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        // One thread asks for full saves and the other for project.xml alone, 20 times each, so
        // both kinds of request meet over the same file.
        threads.emplace_back([&project, t] {
            for (int round = 0; round < 20; ++round)
                t == 0 ? project->saveProject() : project->saveProjectXmlFile();
        });
    }
    // The threads use the project by reference, and the name is changed below, so both must have
    // ended first.
    for (std::thread &thread : threads)
        thread.join();
    project->setName(QStringLiteral("Third"));
    project->saveProjectXmlFile();
    project->waitForSaves();
    // A file made of two overlapping writes would fail here; one left by an earlier save would
    // fail the name check that follows.
    expectLints(projectFile);
    EXPECT_EQ(value(projectFile, "project-name"), "Third");
}

TEST_F(ImageProjectSaveTest, SavesAskedForInABatchMergeIntoOneAndCountAsSavingUntilWritten)
{
    std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Batch"));
    ASSERT_TRUE(project);
    const QString projectFile = project->getProjectDir() + QStringLiteral("/project.xml");
    {
        // Holds saves back for as long as it lives: the requests already count as saving, but
        // project.xml does not exist until the block ends.
        ProjectSaving::SaveBatch batch(*project);
        project->saveProjectXmlFile();
        project->saveProject();
        EXPECT_TRUE(project->isProjectSaving());
        EXPECT_FALSE(QFileInfo::exists(projectFile));
    }
    project->waitForSaves();
    EXPECT_TRUE(QFileInfo::exists(projectFile));
    EXPECT_FALSE(project->isProjectSaving());
}

TEST_F(ImageProjectSaveTest, AFullSaveWritesOnlyTheRecordsWhoseStateChanged)
{
    std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Records"));
    ASSERT_TRUE(project);
    auto record = std::make_shared<ImageData>(project->getProjectDir(), QStringLiteral("a.jpg"),
                                              QStringLiteral("/photos/a.jpg"), 5, project.get());
    record->setImageID(QStringLiteral("1001"));
    // The record has its id before it is added, since the id also gives the name of its file:
    // 1001.xml.
    project->addImage(record);
    project->saveProject();
    project->waitForSaves();
    const QString recordFile = project->getProjectDir() + QStringLiteral("/ImageData/1001.xml");
    ASSERT_TRUE(QFileInfo::exists(recordFile));
    EXPECT_EQ(value(recordFile, "trash"), "false");

    // Deleting the file makes a needless write visible: nothing in the record has changed, so the
    // save must not bring it back.
    QFile::remove(recordFile);
    project->saveProject();
    project->waitForSaves();
    EXPECT_FALSE(QFileInfo::exists(recordFile)) << "an unchanged record was written again";

    // Moving the record to the trash changes its state, so the next save has to write it, with the
    // flag now true.
    project->getTrash().addImageNoAlbumOrOrderChecks(record);
    project->saveProject();
    project->waitForSaves();
    ASSERT_TRUE(QFileInfo::exists(recordFile));
    EXPECT_EQ(value(recordFile, "trash"), "true");
}

TEST_F(ImageProjectSaveTest, AFullSaveWritesEveryNewRecordAndTriesOneItCouldNotWriteAgainNextTime)
{
    std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Many records"));
    ASSERT_TRUE(project);
    const QString records = project->getProjectDir() + QStringLiteral("/ImageData/");
    // More records than the save writes at once; one whose file name is taken by a folder.
    constexpr int kRecords = 40;
    // Sits in the middle of the run, so that records come both before and after the one that
    // fails. Its id is 2000 + 17, its file 2017.xml.
    constexpr int kBlocked = 17;
    for (int i = 0; i < kRecords; ++i) {
        auto record = std::make_shared<ImageData>(project->getProjectDir(), QStringLiteral("i%1.jpg").arg(i),
                                                  QStringLiteral("/photos/i%1.jpg").arg(i), 5, project.get());
        record->setImageID(QString::number(2000 + i));
        project->addImage(record);
    }
    const QString blocked = records + QString::number(2000 + kBlocked) + QStringLiteral(".xml");
    // A folder of that name stands in the way, so the record's file cannot be put there.
    ASSERT_TRUE(QDir().mkpath(blocked));
    project->saveProject();
    project->waitForSaves();
    for (int i = 0; i < kRecords; ++i) {
        if (i == kBlocked)
            continue;
        const QString file = records + QString::number(2000 + i) + QStringLiteral(".xml");
        ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        EXPECT_EQ(value(file, "image-name"), QStringLiteral("i%1.jpg").arg(i));
    }
    // The failed save must leave the folder as it is, neither removing nor replacing it.
    EXPECT_TRUE(QFileInfo(blocked).isDir());

    // Frees the path without touching the record. The next save writes it only if the failed
    // attempt was not counted as done.
    ASSERT_TRUE(QDir(blocked).removeRecursively());
    project->saveProject();
    project->waitForSaves();
    ASSERT_TRUE(QFileInfo(blocked).isFile()) << "the record not written is written by the next save";
    EXPECT_EQ(value(blocked, "image-name"), QStringLiteral("i%1.jpg").arg(kBlocked));
}

// Runs only as the child process of the test below: saves the project in a loop until killed.
TEST(ImageProjectSaveLoop, SavesUntilKilled)
{
    const QString folder = qEnvironmentVariable(ProjectSaveLoopVariable);
    // In an ordinary run of the whole program the variable is not set, and without this the
    // endless loop below would start.
    if (folder.isEmpty())
        GTEST_SKIP() << "the child of AProcessKilledWhileSavingLeavesWhatThePreviousSaveWrote";
    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(opened);
    // A long name makes each write take long enough for the kill to land inside one.
    const QString filler(300000, QLatin1Char('x'));
    // There is no end condition; the parent's kill stops it.
    for (int save = 0;; ++save) {
        opened.project->setName(QStringLiteral("save %1 ").arg(save) + filler);
        for (const auto &image : opened.project->getList())
            image->setTrash(save % 2 == 1);
        opened.project->saveProject();
        // Finishes one save before asking for the next, so that requests do not pile up faster
        // than they are written.
        opened.project->waitForSaves();
    }
}

TEST_F(ImageProjectSaveTest, AProcessKilledWhileSavingLeavesWhatThePreviousSaveWrote)
{
    std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Before"));
    ASSERT_TRUE(project);
    for (int i = 0; i < 3; ++i) {
        auto record = std::make_shared<ImageData>(project->getProjectDir(), QStringLiteral("img%1.jpg").arg(i),
                                                  QStringLiteral("/photos/img%1.jpg").arg(i), 5, project.get());
        record->setImageID(QStringLiteral("200%1").arg(i));
        project->addImage(record);
    }
    project->saveProject();
    project->waitForSaves();
    const QString folder = project->getProjectDir();
    const QString projectFile = folder + QStringLiteral("/project.xml");
    // Closed before the child opens the same folder, so that two processes do not save into it at
    // once.
    project.reset();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child must use the same temporary home as this test, where the project and its registry
    // line lie.
    environment.insert("HOME", homePath());
    environment.insert(ProjectSaveLoopVariable, folder);
    // A later round starts from whatever the previous kill left, so the folder has to stay usable
    // through several of them.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Time and size are both noted, because neither is enough alone: "save 0" and "save 1"
        // give names of equal length.
        const QDateTime modified = QFileInfo(projectFile).lastModified();
        const qint64 sizeBefore = QFileInfo(projectFile).size();
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setStandardOutputFile(QProcess::nullDevice());
        // Runs this very program again with a filter that picks the loop test alone.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ImageProjectSaveLoop.*"});
        ASSERT_TRUE(child.waitForStarted(10000));
        const QDeadlineTimer deadline(60000);
        bool changed = false;
        // Polls without a pause, so that the kill follows closely on the first change seen. It
        // also ends if the child stops by itself or the minute runs out.
        while (!changed && !deadline.hasExpired() && child.state() == QProcess::Running) {
            // Created anew each time, because QFileInfo caches what it has read.
            const QFileInfo now(projectFile);
            changed = now.size() != sizeBefore || now.lastModified() != modified;
        }
        // On Unix this sends SIGKILL, so the child gets no chance to finish or tidy up its write.
        child.kill();
        // The child must be gone before its files are read; otherwise they could still change.
        child.waitForFinished(10000);
        ASSERT_TRUE(changed) << "the child did not save in time";

        expectLints(projectFile);
        ImageProject::OpenResult reopened = ImageProject::getProject(folder, nullptr);
        ASSERT_TRUE(reopened) << reopened.message.toStdString();
        const QString name = reopened.project->getProjectName();
        // Either name is a complete save: the one from before the loop or one written by a child.
        // Which one it is depends on when the kill landed.
        EXPECT_TRUE(name == "Before" || name.startsWith("save ")) << name.left(40).toStdString();
        // The kill may land when the records are in the trash or out of it, so the two lists are
        // added up; none of the three may be lost.
        EXPECT_EQ(reopened.project->getList().size() + reopened.project->getTrash().getImageDataList().size(), 3u);
        // Record files are written in the same saves as project.xml, so they too must be whole
        // after the kill.
        for (const QFileInfo &record : QDir(folder + QStringLiteral("/ImageData")).entryInfoList(QDir::Files))
            expectLints(record.filePath());
    }
}

} // namespace
} // namespace orvella
