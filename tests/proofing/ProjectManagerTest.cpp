/*
 * Runs the project list and the image work of a single project against real files below a
 * temporary home folder. The first tests write name entries and project files, then construct a
 * ProjectManager over them and look projects up by identifier. The later ones build a
 * StudioProject directly on an ImageProject and ask it to locate, reduce, fetch or rotate images.
 * Results of that work land in the project's work folders, which loadProject empties and
 * dropProject removes.
 */
#include "proofing/ProjectManager.h"

#include "image/ImageData.h"
#include "labupload/OriginalReorientation.h"
#include "project/ImageProject.h"
#include "proofing/StudioProject.h"

#include "support/LogCapture.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ProjectManagerTest : public test::TempHomeTest
{
protected:
    // Projects/<folder>/project.xml, named in ProjectNameFiles.
    void listProject(const QString &folder, const QString &name, const QString &iden)
    {
        // The entry is an empty file. Its name alone ties the list to the project folder, so both
        // must be spelled the same.
        writeFile(QStringLiteral("Orvella/Projects/ProjectNameFiles/") + folder, "");
        // The name and the identifier go into the XML unescaped, so callers must not pass
        // characters such as & or <, which would make the file unreadable.
        writeFile(
            QStringLiteral("Orvella/Projects/") + folder + QStringLiteral("/project.xml"),
            (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-project><project-name>")
             + name + QStringLiteral("</project-name><project-id>") + iden
             + QStringLiteral("</project-id><lab-id>5</lab-id></orvella-project>"))
                .toUtf8());
    }
};

TEST_F(ProjectManagerTest, ListsTheNamedProjectsWhoseProjectFileReads)
{
    // Of four listed names only p1 is complete. p2 has a folder but no project.xml, p3 has no
    // folder at all, and the file of p4 never closes its root element. The table must therefore
    // hold one project.
    listProject(QStringLiteral("p1"), QStringLiteral("Smith Wedding"), QStringLiteral("1700000000001"));
    writeFile(QStringLiteral("Orvella/Projects/ProjectNameFiles/p2"), "");
    ASSERT_TRUE(QDir().mkpath(pathInHome(QStringLiteral("Orvella/Projects/p2"))));
    writeFile(QStringLiteral("Orvella/Projects/ProjectNameFiles/p3"), "");
    writeFile(QStringLiteral("Orvella/Projects/p4/project.xml"),
              "<orvella-project><project-id>4</project-id>");
    writeFile(QStringLiteral("Orvella/Projects/ProjectNameFiles/p4"), "");

    // The capture has to exist before the manager does, so that complaints raised during its
    // construction are caught as well.
    const test::LogCapture errors(std::cerr);
    const ProjectManager manager;
    ASSERT_EQ(manager.getProjectTable().size(), 1);
    const StudioProject *project = manager.openStudioProject(QStringLiteral("1700000000001"));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->getProjectName(), QStringLiteral("Smith Wedding"));
    EXPECT_EQ(project->getProjectIden(), QStringLiteral("1700000000001"));
    EXPECT_EQ(QFileInfo(project->getProjectFolder()).fileName(), QStringLiteral("p1"));
    // The identifier 4 stands in the file ahead of the point where the text breaks off. A project
    // that was only partly read must still not be found.
    EXPECT_EQ(manager.openStudioProject(QStringLiteral("4")), nullptr);
    EXPECT_NE(errors.text().find("p2/project.xml"), std::string::npos) << errors.text();
    EXPECT_NE(errors.text().find("p4/project.xml"), std::string::npos) << errors.text();
}

TEST_F(ProjectManagerTest, NamesWithoutAProjectFolderGiveAnEmptyList)
{
    writeFile(QStringLiteral("Orvella/Projects/ProjectNameFiles/gone"), "");
    writeFile(QStringLiteral("Orvella/Projects/ProjectNameFiles/also gone"), "");
    const ProjectManager manager;
    EXPECT_TRUE(manager.getProjectTable().isEmpty());
    // The folder of names has to remain even when none of its entries leads to a project.
    EXPECT_TRUE(QFileInfo(manager.getProjectNamesFolder()).isDir());
    EXPECT_EQ(manager.openStudioProject(QStringLiteral("gone")), nullptr);
}

TEST_F(ProjectManagerTest, AnUnreadableFileOpensNoProject)
{
    // This static form takes the project folder and the project file, and hands the result over in
    // a unique_ptr. The member form takes an identifier and returns a plain pointer, which the
    // tests do not delete.
    EXPECT_EQ(ProjectManager::openStudioProject(pathInHome(QStringLiteral("none")),
                                                pathInHome(QStringLiteral("none/project.xml"))),
              nullptr);
    listProject(QStringLiteral("p1"), QStringLiteral("Jones"), QStringLiteral("77"));
    const std::unique_ptr<StudioProject> opened
        = ProjectManager::openStudioProject(pathInHome(QStringLiteral("Orvella/Projects/p1")),
                                            pathInHome(QStringLiteral("Orvella/Projects/p1/project.xml")));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getProjectName(), QStringLiteral("Jones"));
    // Opening reads the project file only; no ImageProject is attached by it.
    EXPECT_EQ(opened->getImageProject(), nullptr);
}

TEST_F(ProjectManagerTest, TheWorkFoldersAreMadeEmptyAndDroppedWithTheirContents)
{
    listProject(QStringLiteral("p1"), QStringLiteral("Jones"), QStringLiteral("77"));
    const ProjectManager manager;
    StudioProject *project = manager.openStudioProject(QStringLiteral("77"));
    ASSERT_NE(project, nullptr);
    // A leftover from earlier work, written before loadProject so that the call has something to
    // clear away.
    writeFile(QStringLiteral("Orvella/Projects/p1/reduced-images/old.jpg"), "old");
    project->loadProject();
    // Two of these folders did not exist before and the third held old.jpg. After loadProject all
    // three must exist and be empty.
    for (const char *name : {"remoted-images", "rotated-images", "reduced-images"}) {
        const QDir folder(project->getWorkFolder(name));
        EXPECT_TRUE(folder.exists()) << name;
        EXPECT_TRUE(folder.isEmpty()) << name;
    }
    EXPECT_EQ(QFileInfo(project->getProjectLayoutPath()).fileName(), QStringLiteral("layouts"));
    EXPECT_EQ(project->getProjectDesignPath(), project->getProjectLayoutPath());
    EXPECT_EQ(QFileInfo(project->getProjectCanvasPath()).fileName(), QStringLiteral("templates"));
    // The folder is given a file again, so dropProject has to delete contents and not just an
    // empty folder. The project file must survive the call.
    writeFile(QStringLiteral("Orvella/Projects/p1/rotated-images/r.jpg"), "r");
    project->dropProject();
    EXPECT_FALSE(QFileInfo::exists(project->getWorkFolder(StudioProject::ROTATED_IMAGES)));
    EXPECT_TRUE(QFileInfo::exists(project->getProjectFile()));
}

TEST_F(ProjectManagerTest, AnImageIsLocatedWhenItsOriginalIsMissingAndRotatedWhenItsSizeDiffers)
{
    const QString folder = pathInHome(QStringLiteral("Orvella/Projects/01022024101010"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Declared ahead of the project and the images that are given it, so it is destroyed after
    // them.
    ImageProject images(folder);
    StudioProject project(images);
    EXPECT_FALSE(project.isRemoteProject());

    const QString original = pathInHome(QStringLiteral("originals/wide.png"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(original).path()));
    // The file is 30 wide and 20 high. The cases below differ in the file they name and in the
    // size stored for it.
    QImage(30, 20, QImage::Format_RGB32).save(original);
    // The missing file needs locating but not rotating, as there is no picture to measure. With
    // 30x20 stored, the file matches and nothing is needed. With 20x30 stored, the sides are
    // exchanged and the image has to be rotated.
    const struct
    {
        const char *what;
        QString file;
        QSize stored;
        bool locate;
        bool rotate;
    } cases[] = {
        {"a missing original",
         pathInHome(QStringLiteral("originals/missing.jpg")),
         QSize(30, 20),
         true,
         false},
        {"an original of the stored size", original, QSize(30, 20), false, false},
        {"an original turned since", original, QSize(20, 30), false, true},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.what);
        ImageData image(folder, QStringLiteral("wide"), example.file, 1, &images);
        image.setHighResOriginalSize(example.stored);
        EXPECT_EQ(project.isImageToBeLocated(image), example.locate);
        // False in each case, even for the missing file, which fits a project that is not remote.
        EXPECT_FALSE(project.isImageToBeRemoted(image));
        EXPECT_EQ(project.isImageToBeRotated(image), example.rotate);
    }
}

TEST_F(ProjectManagerTest, AReducedCopyIsWrittenIntoItsWorkFolderUnlessTheTaskStops)
{
    const QString folder = pathInHome(QStringLiteral("Orvella/Projects/01022024101010"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ImageProject images(folder);
    StudioProject project(images);
    project.loadProject();
    const QString originals = pathInHome(QStringLiteral("originals"));
    ASSERT_TRUE(QDir().mkpath(originals));
    // The odd width shows how halves are rounded: 41 * 0.5 is 20.5 and 21 is expected below, while
    // the height 20 gives exactly 10.
    QImage colour(41, 20, QImage::Format_RGB32);
    colour.fill(QColor(200, 40, 40));
    ASSERT_TRUE(colour.save(originals + QStringLiteral("/colour.png")));
    // A second pixel format, with one 8-bit channel, has to pass through the same scaling and JPEG
    // writing as the colour picture.
    QImage grey(41, 20, QImage::Format_Grayscale8);
    grey.fill(128);
    ASSERT_TRUE(grey.save(originals + QStringLiteral("/grey.png")));

    for (const char *name : {"colour", "grey"}) {
        SCOPED_TRACE(name);
        ImageData image(folder,
                        QLatin1String(name),
                        originals + QLatin1Char('/') + QLatin1String(name) + ".png",
                        1,
                        &images);
        // The callback is asked whether to go on. Returning false stops the task and gives a null
        // path, while the empty function in the next call means nothing can stop it.
        EXPECT_TRUE(project.reduceImage(image, 0.5, [] { return false; }).isNull());
        const QString reduced = project.reduceImage(image, 0.5, {});
        EXPECT_EQ(reduced,
                  project.getWorkFolder(StudioProject::REDUCED_IMAGES) + QLatin1Char('/')
                      + QLatin1String(name) + ".jpg");
        // The format is named so that the file must really hold JPEG data. Other content would
        // give a null image, whose size is not 21x10.
        const QImage written(reduced, "JPEG");
        EXPECT_EQ(written.size(), QSize(21, 10));
    }
    // Each picture was asked for twice, once with a stopped task. Two files in all show that the
    // stopped calls left nothing behind under another name.
    EXPECT_EQ(QDir(project.getWorkFolder(StudioProject::REDUCED_IMAGES)).entryList(QDir::Files).size(), 2);

    ImageData missing(
        folder, QStringLiteral("missing"), originals + QStringLiteral("/missing.jpg"), 1, &images);
    const test::LogCapture errors(std::cerr);
    // An original that cannot be read gives a null path, and the log has to name the file.
    EXPECT_TRUE(project.reduceImage(missing, 0.5, {}).isNull());
    EXPECT_NE(errors.text().find("missing.jpg"), std::string::npos) << errors.text();
}

TEST_F(ProjectManagerTest, WithoutAnotherComputerNoImageIsFetched)
{
    const QString folder = pathInHome(QStringLiteral("Orvella/Projects/01022024101010"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ImageProject images(folder);
    StudioProject project(images);
    ImageData image(folder, QStringLiteral("far"), QStringLiteral("/elsewhere/far.jpg"), 1, &images);
    const test::LogCapture log;
    // The result is null both with no callback and with one that stops at once, so the refusal
    // does not depend on the callback. The check below makes sure that no file was left in the
    // work folder either.
    EXPECT_TRUE(project.remoteImage(image, {}).isNull());
    EXPECT_TRUE(project.remoteImage(image, [] { return false; }).isNull());
    EXPECT_FALSE(
        QFileInfo::exists(project.getWorkFolder(StudioProject::REMOTED_IMAGES) + QStringLiteral("/far.jpg")));
}

TEST_F(ProjectManagerTest, ATurnedBackCopyLandsInTheRotatedImagesFolder)
{
    const QString folder = pathInHome(QStringLiteral("Orvella/Projects/01022024101010"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ImageProject images(folder);
    StudioProject project(images);
    const auto image = std::make_shared<ImageData>(
        folder, QStringLiteral("turned"), pathInHome(QStringLiteral("originals/turned.jpg")), 1, &images);
    // With no handler installed there is no turned copy, so the path is null. The failed attempts
    // must also leave the image pointing at its original file.
    EXPECT_TRUE(project.rotateImage(image).isNull()) << "no dialog installed";
    EXPECT_FALSE(project.locateImage(image)) << "no window to ask over";
    EXPECT_EQ(image->getOriginalFile(), pathInHome(QStringLiteral("originals/turned.jpg")));

    const QString copy = writeFile(QStringLiteral("Orvella/Uploads/turned-copy.jpg"), "turned");
    // The handler takes the place of the dialog and returns the path of a finished copy. It holds
    // that path by reference, so it must not stay installed once this test has ended.
    OriginalReorientation::install([&copy](QWidget *, const std::shared_ptr<ImageData> &) { return copy; });
    const QString rotated = project.rotateImage(image);
    // Installing an empty function removes the handler, which tests running later in the same
    // process would otherwise meet.
    OriginalReorientation::install({});
    // The result is named after the image and not after the file turned-copy.jpg. loadProject was
    // not called here, so the copy has to arrive without that step.
    EXPECT_EQ(rotated, project.getWorkFolder(StudioProject::ROTATED_IMAGES) + QStringLiteral("/turned.jpg"));
    EXPECT_EQ(test::fileBytes(rotated), "turned");
    // The copy is moved, not duplicated: its bytes are in the work folder and the source is gone.
    EXPECT_FALSE(QFileInfo::exists(copy));
}

} // namespace
} // namespace orvella
