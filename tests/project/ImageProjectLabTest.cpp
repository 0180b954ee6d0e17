/*
 * Checks what a project does with labs: which one it is bound to when it opens, what the user is
 * told or asked, and how print sizes, price lists and packages depend on it. Most tests write a
 * project folder that names a lab, choose the current lab with makeLabCurrent, then open the
 * folder through getProject. Questions are answered by a ScriptedUser, whose answers must be in
 * place before the opening that asks them. Results are read from the opened project, from the
 * files on disk and from the count of messages shown.
 */
#include "project/ImageProject.h"

#include "project/ProjectLabBinding.h"
#include "project/ProjectPreferences.h"
#include "image/ImageSize.h"
#include "lab/Package.h"
#include "base/settings/DataHome.h"

#include "support/ProjectFixture.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The option is the position of a button, counted from 0: with the buttons Cancel and Delete
// Package, reply(1) deletes.
test::ScriptedUser::Reply reply(int option)
{
    test::ScriptedUser::Reply answer;
    answer.option = option;
    return answer;
}

class ImageProjectLabTest : public test::ProjectFixture
{
protected:
    // Writes the project twice over, as an opening expects it: the line in ProjectNameFiles and
    // the project.xml. Both carry the same lab id, so a later change of lab can be checked in both
    // places.
    QString folderOfLab(const QString &folderName, const QString &labId, bool norlith = false)
    {
        QString attributes = projectAttributes("Lab project", "900", labId, "1.3");
        // Works on the exact text that projectAttributes produces. If that element were spelled
        // otherwise, nothing would be replaced and the flag would stay false.
        if (norlith)
            attributes.replace("<pidnorlith>false</pidnorlith>", "<pidnorlith>true</pidnorlith>");
        writeFile("Orvella/Projects/ProjectNameFiles/" + folderName,
                  ("Lab project|-|-|" + labId + "|-|-|1.3|-|-|").toUtf8());
        return writeProjectXml(folderName, attributes);
    }

    // Lets queued messages show, so that a count afterwards is final.
    static void settle()
    {
        // Handling one event may queue another, so one pass is not enough. Twenty passes of up to
        // 5 ms keep the wait near 100 ms at most.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

TEST_F(ImageProjectLabTest, AProjectOfAnotherLabOpensBoundToTheCurrentLabWithOneWarning)
{
    makeLabCurrent(makeLab("42"));
    // The project names lab 7 while lab 42 is current, which is the mismatch under test.
    const QString folder = folderOfLab("01012020010101", "7");

    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(opened) << opened.message.toStdString();
    EXPECT_EQ(opened.project->getLab()->getLabID(), "42");
    ASSERT_TRUE(waitUntil([] { return shownWithTitle("Project and lab mismatch") >= 1; }));
    // The wait above ends at the first message; this gives a second one time to appear before the
    // exact count.
    settle();
    EXPECT_EQ(shownWithTitle("Project and lab mismatch"), 1);
    // Closes the project before the same folder is opened again.
    opened.project.reset();

    // The third argument turns the warning off for this opening, so the count must stay at 1.
    ImageProject::OpenResult silent = ImageProject::getProject(folder, nullptr, false);
    ASSERT_TRUE(silent);
    settle();
    EXPECT_EQ(shownWithTitle("Project and lab mismatch"), 1);
    EXPECT_TRUE(ProjectLabBinding::getShowMismatchLabError()) << "the switch is put back after the opening";
}

TEST_F(ImageProjectLabTest, AProjectWhoseLabIsNotInstalledOpensKeepsItsLabIdAndTellsOnce)
{
    // This test makes no lab, so id 77 has nothing to match and getLab returns null.
    const QString folder = folderOfLab("02022020020202", "77");
    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(opened) << opened.message.toStdString();
    EXPECT_FALSE(opened.project->getLab());
    ASSERT_TRUE(waitUntil([] { return shownWithTitle("Lab Not Installed") >= 1; }));
    settle();
    EXPECT_EQ(shownWithTitle("Lab Not Installed"), 1);

    // Saving without a lab object must write the id that was read, not an empty one; the new name
    // proves that the file was really rewritten.
    opened.project->setName("Renamed");
    opened.project->saveProject();
    opened.project->waitForSaves();
    const std::unique_ptr<pugi::xml_document> document = readXml(folder + "/project.xml");
    EXPECT_EQ(XmlUtils::getNodeValue(document->document_element(), "lab-id"), "77");
    EXPECT_EQ(XmlUtils::getNodeValue(document->document_element(), "project-name"), "Renamed");
}

TEST_F(ImageProjectLabTest, AProductionEditionProjectIsLinkedOnceAfterContinueAndHaltsOtherwise)
{
    makeLabCurrent(makeLab("42"));
    const QString refused = folderOfLab("03032020030303", "997421", true);
    // Option 1 declines the link, which halts the opening with a message and without a project.
    test::ScriptedUser::current().answer("This Norlith Project Is About To Be Linked to", reply(1));
    ImageProject::OpenResult halted = ImageProject::getProject(refused, nullptr);
    EXPECT_TRUE(halted.isHalted());
    EXPECT_EQ(halted.message, "Unable to open project");
    EXPECT_FALSE(halted.project);

    // Option 0 is Continue, the other choice, tried on a second folder.
    test::ScriptedUser::install()->answer("This Norlith Project Is About To Be Linked to", reply(0));
    const QString folder = folderOfLab("04042020040404", "997421", true);
    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(opened) << opened.message.toStdString();
    EXPECT_EQ(opened.project->getLabID(), "42");
    // Linking saves the project in the background, so the files can be compared only after this.
    opened.project->waitForSaves();
    EXPECT_EQ(XmlUtils::getNodeValue(readXml(folder + "/project.xml")->document_element(), "lab-id"), "42");
    // The registry line has to follow the new lab too: 997421 has become 42 in both places.
    EXPECT_EQ(fileBytes(pathInHome("Orvella/Projects/ProjectNameFiles/04042020040404")),
              QByteArray("Lab project|-|-|42|-|-|1.3|-|-|"));
    opened.project.reset();
    // The link is stored, so opening again must ask nothing; the equal count shows it.
    const std::size_t asked = test::ScriptedUser::current().shownCount();
    ImageProject::OpenResult again = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(test::ScriptedUser::current().shownCount(), asked);

    // With no lab at all, Continue still finds none to link to.
    makeLabCurrent(nullptr);
    const QString labless = folderOfLab("05052020050505", "1", true);
    EXPECT_TRUE(ImageProject::getProject(labless, nullptr).isHalted());
}

TEST_F(ImageProjectLabTest, PrintSizesWithoutAPriceListCreateAndStoreOne)
{
    makeLabCurrent(makeLab("42"));
    std::unique_ptr<ImageProject> project = ImageProject::createProject("Sizes");
    ASSERT_TRUE(project);
    // There is no price list yet, so this call has to create one, store it as a .pl file and
    // remember its id in the preferences.
    const std::vector<std::shared_ptr<ImageSize>> sizes = project->getAvailablePrintSizes(false);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0]->getID(), "4x6");
    const QString listId = project->getProjectPreferences()->getPriceListID();
    EXPECT_FALSE(listId.isEmpty());
    const QStringList lists = QDir(DataHome::getPriceListDirectory()).entryList({"*.pl"}, QDir::Files);
    EXPECT_EQ(lists.size(), 1);

    // The second call must find the stored list: same id and same file names, not a new list for
    // each call.
    EXPECT_EQ(project->getAvailablePrintSizes(false).size(), 2u);
    EXPECT_EQ(project->getProjectPreferences()->getPriceListID(), listId);
    EXPECT_EQ(QDir(DataHome::getPriceListDirectory()).entryList({"*.pl"}, QDir::Files), lists);
}

TEST_F(ImageProjectLabTest, PackagesOfOtherLabsAreSkippedAndABrokenOneIsDeletedOrStopsTheOpening)
{
    const std::shared_ptr<OrvelLab> lab = makeLab("42");
    makeLabCurrent(lab);
    Package own("Deluxe", "42");
    own.setID("5001");
    own.addImageSize(lab->getImageSize(QStringLiteral("4x6")), 2);
    own.savePackage();
    const std::shared_ptr<OrvelLab> other = makeLab("99");
    // A complete package that differs by its lab id, so it must be left out without a question.
    Package foreign("Other lab", "99");
    foreign.setID("5002");
    foreign.addImageSize(other->getImageSize(QStringLiteral("8x10")), 1);
    foreign.savePackage();
    const QString broken = QDir(DataHome::getPackageDirectory()).filePath("broken.pkg");
    // The elements are left open, so the file cannot be read as a package.
    writeFile(QDir(homePath()).relativeFilePath(broken), "<package><lab-id>42");

    const QString folder = folderOfLab("06062020060606", "42");
    // Option 0 is Cancel: the opening fails and the file stays where it is.
    test::ScriptedUser::current().answer("Remove Package?", reply(0));
    EXPECT_FALSE(ImageProject::getProject(folder, nullptr));
    EXPECT_TRUE(QFileInfo::exists(broken));

    // Option 1 is Delete Package: the file goes and the same folder now opens.
    test::ScriptedUser::install()->answer("Remove Package?", reply(1));
    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(opened) << opened.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(broken));
    // Of the three package files, one is deleted and one belongs to lab 99, which leaves Deluxe.
    ASSERT_EQ(opened.project->getPackages().size(), 1u);
    EXPECT_EQ(opened.project->getPackages()[0]->getDescription(), "Deluxe");
    EXPECT_TRUE(opened.project->getPackage(own.getID()));
    const auto question = test::ScriptedUser::current().shown().front();
    EXPECT_EQ(question.buttons, QStringList({"Cancel", "Delete Package"}));
}

} // namespace
} // namespace orvella
