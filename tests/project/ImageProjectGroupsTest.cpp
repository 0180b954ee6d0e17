/*
 * Checks how a project keeps its image groups as XML files in its groups folder: how a group name
 * becomes a file name, what opening a project makes of the files it finds, and when they are
 * written or deleted. The opening tests lay out a project folder by hand, open it with getProject
 * while a LogCapture is alive, and compare the loaded groups, the log and the message shown to the
 * user. The other tests start from createProject and look at the files that group changes leave
 * behind. Saves and messages finish later than the calls that cause them, so the tests wait before
 * they look.
 */
#include "project/ImageProject.h"

#include "project/group/ImageGroup.h"
#include "project/group/RankedImageGroup.h"
#include "project/group/TrashGroup.h"
#include "project/group/UnGroupedImageGroup.h"
#include "image/ImageData.h"

#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/ProjectFixture.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Holds two helpers: one builds the text of a group file, the other turns records into ids, so
// that contents and order compare as plain string lists.
class ImageProjectGroupsTest : public test::ProjectFixture
{
protected:
    // The name and the extra elements go in exactly as given, without escaping, so a caller must
    // pass entities such as &lt; for characters that XML reserves. An empty id list gives an empty
    // image-list element.
    static QString groupDocument(const QString &name, const QStringList &ids, const QString &extra = QString())
    {
        QString list;
        for (const QString &id : ids)
            list += "<image-name>" + id + "</image-name>";
        return "<?xml version=\"1.0\"?><orvella-group><image-group-name>" + name + "</image-group-name><image-list>"
               + list + "</image-list><mutex-groups/>" + extra + "</orvella-group>";
    }

    // Keeps the order and any repeats. Null records are dropped, so a record that failed to
    // resolve shows up as a shorter list in the comparison.
    static QStringList ids(const std::vector<std::shared_ptr<ImageData>> &records)
    {
        QStringList list;
        for (const auto &record : records) {
            if (record)
                list << record->getImageID();
        }
        return list;
    }
};

TEST_F(ImageProjectGroupsTest, GroupFilesAreNamedWithoutTheForbiddenCharacters)
{
    std::unique_ptr<ImageProject> project = ImageProject::createProject("Groups");
    ASSERT_TRUE(project);
    project->addGroup(QStringLiteral("Kids: 2/3"));
    // The colon and the slash are left out and the space stays: "Kids: 2/3" gives "Kids 23".
    const QString file = project->getGroupDir() + "/Kids 23";
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(test::runOutsideTool("xmllint", {"--noout", file}).exitCode, 0);
    // Asks for a path without adding a group. The literal is a\b|c~d once its escape is read, and
    // losing three characters leaves abcd.
    EXPECT_EQ(project->getGroupFile(QStringLiteral("a\\b|c~d")), project->getGroupDir() + "/abcd");

    // This name belongs to the project's own group of all images, so adding it must not put a
    // second one among the ordinary groups.
    project->addGroup(QStringLiteral("All Images"));
    for (const auto &group : project->getGroups())
        EXPECT_NE(group->getGroupName(), "All Images");
}

TEST_F(ImageProjectGroupsTest, LastAccessedGroupIsWrittenWithoutALineEndAndReadsUngroupedWhenEmpty)
{
    std::unique_ptr<ImageProject> project = ImageProject::createProject("Last");
    ASSERT_TRUE(project);
    const QString file = project->getLastAccessedGroupFile();
    struct Case
    {
        const char *content; // null: no file
        const char *reads;
    };
    // A missing file and an empty one both read as Ungrouped, and text after the first line break
    // is ignored, so "Family\nrest" reads as Family.
    for (const Case &c : {Case{nullptr, "Ungrouped"}, Case{"", "Ungrouped"}, Case{"Family", "Family"},
                          Case{"Family\nrest", "Family"}}) {
        SCOPED_TRACE(c.content ? c.content : "(none)");
        // Clears what the previous row wrote; otherwise a row without a file would read its
        // neighbour's content.
        QFile::remove(file);
        // writeFile takes a path below the home folder, while the project gives a full one, hence
        // the conversion.
        if (c.content)
            writeFile(QDir(homePath()).relativeFilePath(file), c.content);
        EXPECT_EQ(project->getLastAccessedGroup(), c.reads);
    }

    QFile::remove(file);
    // With the file gone this reads Ungrouped, so the name set next differs from the last one read
    // and has to be written.
    project->getLastAccessedGroup();
    project->setLastAccessedGroup(QStringLiteral("Kids"));
    EXPECT_EQ(fileBytes(file), QByteArray("Kids"));
    // With the file deleted, a second write of the same name would show itself by bringing the
    // file back.
    QFile::remove(file);
    project->setLastAccessedGroup(QStringLiteral("Kids"));
    EXPECT_FALSE(QFileInfo::exists(file)) << "the remembered name is not written again";
    // A null name must not create the file either.
    project->setLastAccessedGroup(QString());
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ImageProjectGroupsTest, OpeningReadsEachKindOfGroupFileAndSkipsUnreadableAndUnsafeOnes)
{
    const QString folderName = QStringLiteral("08092024101112");
    const QString folder = writeProjectXml(folderName, projectAttributes("Groups", "55", "42", "1.3", 1, 1));
    for (const char *id : {"1001", "1002", "1003"})
        writeRecordFile(folderName, id, QString::fromLatin1(id) + ".jpg");
    writeOrderFile(folderName, 1, "Order1");
    const QString groups = "Orvella/Projects/" + folderName + "/groups/";
    // The ids stand in descending order so that the check below can tell the file's order from an
    // order by id.
    writeFile(groups + "Family", groupDocument("Family", {"1002", "1001"}).toUtf8());
    writeFile(groups + "Album - Trip", groupDocument("Album - Trip", {"1003", "1003"}).toUtf8());
    // The index 0 goes with the check below that this group comes first among the ranked ones.
    writeFile(groups + "Ranking - Yes",
              groupDocument("Ranking - Yes", {"1002"}, "<group-index>0</group-index>").toUtf8());
    // This order differs from the order in which the records were written; getList must return the
    // order given here.
    writeFile(groups + "All Images", groupDocument("All Images", {"1003", "1001", "1002"}).toUtf8());
    writeFile(groups + "LastAccessedGroup", "Family");
    // The elements are left open, so this does not parse. The project must still open and name the
    // file to the user.
    writeFile(groups + "Broken", "<orvella-group><image-list>");
    // The escape stands for one backslash, which is an ordinary file name character on Linux, so
    // such a file can really exist there.
    writeFile(groups + "bad\\name", groupDocument("bad\\name", {"1001"}).toUtf8());
    // The project file names lab 42 as well, so no lab message mixes with those about groups.
    makeLabCurrent(makeLab("42"));

    // Has to exist before the opening, because the lines it is searched for are logged during it.
    test::LogCapture log;
    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(opened) << opened.message.toStdString();
    ImageProject &project = *opened.project;
    EXPECT_NE(log.text().find(" SKIPPED A GROUP FILE WHOSE NAME IS NOT SAFE: bad\\name"), std::string::npos);

    QStringList names;
    for (const auto &group : project.getGroups())
        names << group->getGroupName();
    // Sorted by name, although Family was written first. The ranked group, All Images and
    // LastAccessedGroup lie in the same folder but do not belong in this list.
    EXPECT_EQ(names, QStringList({"Album - Trip", "Family"}));
    EXPECT_EQ(ids(project.getGroups()[1]->getImageDataList()), QStringList({"1002", "1001"}));
    EXPECT_EQ(ids(project.getList()), QStringList({"1003", "1001", "1002"}));
    // Just one ranked group has a file here; the project supplies the rest of the three itself.
    ASSERT_EQ(project.getRankedImageGroups().size(), 3u);
    EXPECT_EQ(project.getRankedImageGroups()[0]->getGroupName(), "Ranking - Yes");
    EXPECT_EQ(ids(project.getRankedImageGroups()[0]->getImageDataList()), QStringList({"1002"}));
    // The lookup returns the project's own objects, so the addresses are compared rather than the
    // names. An unknown name gives null.
    EXPECT_EQ(project.getGroupObjectByName("Trash"), &project.getTrash());
    EXPECT_EQ(project.getGroupObjectByName("Ungrouped"), &project.getUngroupedImageGroup());
    EXPECT_EQ(project.getGroupObjectByName("All Images"), &project.getAllGroup());
    EXPECT_EQ(project.getGroupObjectByName("Family"), project.getGroups()[1].get());
    EXPECT_EQ(project.getGroupObjectByName("Nothing"), nullptr);
    EXPECT_EQ(project.getLastAccessedGroup(), "Family");
    // The message is shown through the event loop, so it may not be there yet when getProject
    // returns.
    ASSERT_TRUE(waitUntil([] { return shownWithTitle("Groups Not Loaded") == 1; }));
    EXPECT_TRUE(lastShownText("Groups Not Loaded").contains("Broken"));
}

TEST_F(ImageProjectGroupsTest, AGroupWhoseNameNamesNoFileIsLeftOutNamedAndNothingOutsideIsWritten)
{
    const QString folderName = QStringLiteral("08092024101113");
    const QString folder = writeProjectXml(folderName, projectAttributes("Groups", "56", "42", "1.3", 1, 1));
    for (const char *id : {"1001", "1002"})
        writeRecordFile(folderName, id, QString::fromLatin1(id) + ".jpg");
    writeOrderFile(folderName, 1, "Order1");
    const QString groups = "Orvella/Projects/" + folderName + "/groups/";
    writeFile(groups + "Family", groupDocument("Family", {"1001"}).toUtf8());
    // Its separators are left out of its file name, which then lies in the groups folder.
    writeFile(groups + "Climb", groupDocument("../../outside", {"1002"}).toUtf8());
    // The files have ordinary names; the name inside is the trouble. It is empty, made of dots, or
    // has nothing left once the forbidden characters are taken out: "/" would leave an empty file
    // name.
    const struct
    {
        const char *file;
        const char *name; // the group's own name, as the file gives it
    } unsafe[] = {
        {"Dots", ".."},
        {"Dot", "."},
        {"Empty", ""},
        {"Slash", "/"},
        {"Specials", "\\/:*?&quot;&lt;&gt;|~"},
        {"Ranking - Odd", ".."},
        {"Album - Odd", "~"},
    };
    for (const auto &c : unsafe)
        writeFile(groups + c.file, groupDocument(c.name, {"1001"}).toUtf8());
    makeLabCurrent(makeLab("42"));
    // Made before the listing is taken, so that the listing stays the same whether or not opening
    // the project needs this folder.
    QDir().mkpath(pathInHome("Orvella/Packages"));
    const std::map<std::string, std::string> before = test::listingOutsideProject(homePath(), folder);

    test::LogCapture log;
    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(opened) << opened.message.toStdString();
    ImageProject &project = *opened.project;
    QStringList names;
    for (const auto &group : project.getGroups())
        names << group->getGroupName();
    // The group keeps its full name in memory; the separators are lost in the file name alone,
    // which becomes "....outside".
    EXPECT_EQ(names, QStringList({"../../outside", "Family"}));
    // The odd ranking file adds no fourth ranked group and takes the place of none of the three.
    ASSERT_EQ(project.getRankedImageGroups().size(), 3u);
    for (const auto &group : project.getRankedImageGroups())
        EXPECT_NE(group->getGroupName(), "..");

    // Changes the group with the odd name, so that its file has to be written: it held 1002 and
    // now holds 1002 and 1001.
    for (const auto &group : project.getGroups())
        group->addImage(project.getImageData("1001"));
    project.saveProject();
    // Saving goes on after saveProject returns, so a listing taken before this wait could miss a
    // late write.
    project.waitForSaves();
    EXPECT_EQ(test::listingOutsideProject(homePath(), folder), before);
    // Builds a fresh group from the file on disk, which proves what was written rather than what
    // is in memory.
    EXPECT_EQ(ids(ImageGroup(readXml(folder + "/groups/....outside")->document_element(), &project)
                      .getImageDataList()),
              QStringList({"1002", "1001"}));

    ASSERT_TRUE(waitUntil([] { return shownWithTitle("Groups Not Loaded") == 1; }));
    const QString text = lastShownText("Groups Not Loaded");
    // A refused file has to be named in the log and in the message, and must keep its bytes
    // through the save above. Both texts give the file's name, not the group's.
    for (const auto &c : unsafe) {
        EXPECT_NE(log.text().find(std::string(" SKIPPED A GROUP WHOSE NAME IS NOT SAFE: ") + c.file), std::string::npos);
        EXPECT_TRUE(text.contains(QLatin1String(c.file))) << c.file;
        EXPECT_EQ(fileBytes(folder + "/groups/" + c.file), groupDocument(c.name, {"1001"}).toUtf8());
    }
}

TEST_F(ImageProjectGroupsTest, AChangedGroupRewritesItsFileAndDeletingTakesAPlainFileOnly)
{
    std::unique_ptr<ImageProject> project = ImageProject::createProject("Changes");
    ASSERT_TRUE(project);
    auto record = std::make_shared<ImageData>(project->getProjectDir(), "a.jpg", "/photos/a.jpg", 5, project.get());
    record->setImageID("3001");
    project->addImage(record);
    project->addGroup(QStringLiteral("Family"));
    ImageGroup *family = project->getGroupObjectByName("Family");
    ASSERT_TRUE(family);
    family->addImage(record);
    // Fetched while the group still exists, because the path is needed after deleteGroup to see
    // that the file is gone.
    const QString file = project->getGroupFile(*family);
    // Nobody calls saveProject in this test, so adding the image has to write the group's file,
    // and that of All Images, by itself.
    EXPECT_TRUE(fileBytes(file).contains("3001"));
    EXPECT_TRUE(fileBytes(project->getGroupDir() + "/All Images").contains("3001"));

    project->addGroup(QStringLiteral("Folder"));
    ImageGroup *folderGroup = project->getGroupObjectByName("Folder");
    const QString folderFile = project->getGroupFile(*folderGroup);
    // Puts a folder with content where the group's file was; mkpath creates both levels.
    QFile::remove(folderFile);
    QDir().mkpath(folderFile + "/inside");
    // A deletion that cannot remove its file must report false and keep the group, so the count
    // stays at 2.
    EXPECT_FALSE(project->deleteGroup(folderGroup));
    EXPECT_TRUE(QFileInfo(folderFile + "/inside").isDir());
    EXPECT_EQ(project->getGroups().size(), 2u);

    EXPECT_TRUE(project->deleteGroup(family));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(project->getGroups().size(), 1u);
}

} // namespace
} // namespace orvella
