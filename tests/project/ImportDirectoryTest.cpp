#include "project/ImportDirectory.h"

#include "project/ImportInstance.h"
#include "project/group/UnGroupedImageGroup.h"

#include "project/ImportTestKit.h"
#include "support/HostileImages.h"
#include "base/settings/SystemPreferences.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ImportDirectoryTest : public test::ImportTestKit
{
protected:
    std::shared_ptr<ImportDirectory> importFolder(const QString &relative, bool subFolders = false)
    {
        auto import = ImportDirectory::importFolder(
            pathInHome(QStringLiteral("camera/") + relative), m_project.get(), nullptr, subFolders, nullptr);
        import->join();
        return import;
    }

    QStringList names() const
    {
        QStringList list;
        for (const auto &image : m_project->getList())
            list << image->getName();
        return list;
    }

    int shownWithText(const QString &part) const
    {
        int count = 0;
        for (const auto &shown : test::ScriptedUser::current().shown())
            count += shown.message.text.contains(part) ? 1 : 0;
        return count;
    }
};

TEST_F(ImportDirectoryTest, TheUnrankedGroupFileListsEveryImportedImageOnceTheImportEnds)
{
    photo(QStringLiteral("rank/a.jpg"));
    photo(QStringLiteral("rank/b.jpg"));
    photo(QStringLiteral("rank/c.jpg"));
    importFolder(QStringLiteral("rank"));

    const auto group = readXml(m_project->getGroupFile(QStringLiteral("Ranking - Maybe")));
    QStringList listed;
    for (const pugi::xml_node &name : group->document_element().child("image-list").children("image-name"))
        listed << QString::fromUtf8(name.text().get());
    QStringList ids;
    for (const auto &image : m_project->getList())
        ids << image->getID();
    EXPECT_EQ(listed, ids);
    EXPECT_EQ(listed.size(), 3);
}

TEST_F(ImportDirectoryTest, SubFoldersFollowTheFilesOfEachFolderInNaturalOrder)
{
    photo(QStringLiteral("set/IMG_10.JPG"));
    photo(QStringLiteral("set/IMG_2.JPG"));
    photo(QStringLiteral("set/deeper/IMG_1.jpg"));
    photo(QStringLiteral("set/deeper/more/x.jpg"));
    const QString root = pathInHome(QStringLiteral("camera/set"));
    const auto shortNames = [](const QStringList &files) {
        QStringList list;
        for (const QString &file : files)
            list << QFileInfo(file).fileName();
        return list;
    };
    EXPECT_EQ(shortNames(ImportDirectory::getFileList(root, false)),
              (QStringList{QStringLiteral("IMG_2.JPG"), QStringLiteral("IMG_10.JPG")}));
    EXPECT_EQ(shortNames(ImportDirectory::getFileList(root, true)),
              (QStringList{QStringLiteral("IMG_2.JPG"),
                           QStringLiteral("IMG_10.JPG"),
                           QStringLiteral("IMG_1.jpg"),
                           QStringLiteral("x.jpg")}));
}

TEST_F(ImportDirectoryTest, FoldersAndChoicesWithoutImagesRecordNoImport)
{
    ASSERT_TRUE(QDir().mkpath(pathInHome(QStringLiteral("camera/empty"))));
    writeFile(QStringLiteral("camera/texts/a.txt"), "a");
    const auto empty = importFolder(QStringLiteral("empty"));
    const auto texts = importFolder(QStringLiteral("texts"));
    auto chosen = ImportDirectory::importFiles(
        {pathInHome(QStringLiteral("camera/texts/a.txt"))}, m_project.get(), nullptr, nullptr);
    ASSERT_TRUE(waitUntil([] { return shownWithTitle(QStringLiteral("Incorrect type.")) == 1; }));
    EXPECT_EQ(shownWithTitle(QStringLiteral("No images found!")), 2);
    EXPECT_FALSE(empty->isStarted() || texts->isStarted() || chosen->isStarted());
    EXPECT_TRUE(m_project->getImportInstances().empty());
    EXPECT_TRUE(m_project->getList().empty());
}

TEST_F(ImportDirectoryTest, AClashProposesTheNextFreeNameAndRememberRenamesLaterClashesSilently)
{
    photo(QStringLiteral("first/IMG_0001.JPG"));
    photo(QStringLiteral("first/img_0001_1.jpg"));
    importFolder(QStringLiteral("first"));
    photo(QStringLiteral("second/IMG_0001.JPG"));
    photo(QStringLiteral("third/IMG_0001_1.JPG"));
    test::ScriptedUser::current().answer(QStringLiteral("Rename Image?"), {2, true, QString()});
    auto import = ImportDirectory::importFiles({pathInHome(QStringLiteral("camera/second/IMG_0001.JPG")),
                                                pathInHome(QStringLiteral("camera/third/IMG_0001_1.JPG"))},
                                               m_project.get(),
                                               nullptr,
                                               nullptr);
    import->join();
    EXPECT_EQ(shownWithTitle(QStringLiteral("Rename Image?")), 1)
        << "the second clash is renamed without asking";
    EXPECT_EQ(shownWithText(QStringLiteral("You can rename this image to:<p> <p>IMG_0001_2.JPG")), 1);
    EXPECT_TRUE(names().contains(QStringLiteral("IMG_0001_2.JPG")));
    EXPECT_TRUE(names().contains(QStringLiteral("IMG_0001_1_1.JPG")));
    EXPECT_TRUE(QFileInfo::exists(pathInHome(QStringLiteral("camera/second/IMG_0001.JPG"))));
}

TEST_F(ImportDirectoryTest, SkipRemembersAndCancelStopsTheImport)
{
    photo(QStringLiteral("a/one.jpg"));
    photo(QStringLiteral("a/two.jpg"));
    importFolder(QStringLiteral("a"));
    test::ScriptedUser::current().answer(QStringLiteral("Rename Image?"), {1, true, QString()});
    importFolder(QStringLiteral("a"));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Rename Image?")), 1);
    EXPECT_EQ(names().size(), 2);

    test::ScriptedUser::install().get()->answer(QStringLiteral("Rename Image?"), {0, false, QString()});
    const auto cancelled = importFolder(QStringLiteral("a"));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Rename Image?")), 1);
    EXPECT_FALSE(cancelled->isContinuing());
    EXPECT_EQ(names().size(), 2);
}

TEST_F(ImportDirectoryTest, ForbiddenCharactersBecomeUnderscoresAndTheOriginalKeepsItsName)
{
    const QString file = photo(QStringLiteral("odd/a:b~c.jpg"));
    importFolder(QStringLiteral("odd"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("a_b_c.jpg")});
    EXPECT_EQ(m_project->getList().front()->getOriginalFile(), file);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(ImportDirectory::safeName(QStringLiteral("\\/:*?\"<>|~x")), QStringLiteral("__________x"));
}

TEST_F(ImportDirectoryTest, AFileTheQuickPassCannotReadIsNotAdded)
{
    writeFile(QStringLiteral("camera/bad/broken.jpg"), "not a picture at all");
    photo(QStringLiteral("bad/good.jpg"));
    importFolder(QStringLiteral("bad"));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Bad Image File!")), 1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("good.jpg")});
}

TEST_F(ImportDirectoryTest, FilesDeclaringMorePixelsThanTheDecodersTakeAreReportedTooBigAndNotAdded)
{
    const QString jpeg = writeFile(QStringLiteral("camera/big/huge.jpg"), test::hostileProgressiveJpeg());
    const QString tiff = writeFile(QStringLiteral("camera/big/huge.tif"), test::hostileLzwTiff());
    photo(QStringLiteral("big/good.jpg"));
    importFolder(QStringLiteral("big"));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Too Big!")), 2);
    EXPECT_EQ(shownWithText(QFileInfo(jpeg).absoluteFilePath()), 1);
    EXPECT_EQ(shownWithText(QFileInfo(tiff).absoluteFilePath()), 1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("good.jpg")});

    // A lower limit refuses what the default takes.
    SystemPreferences::setDecodeMegapixelLimit(1);
    photo(QStringLiteral("limit/wide.jpg"), QSize(1200, 900));
    importFolder(QStringLiteral("limit"));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Too Big!")), 3);
    EXPECT_EQ(names(), QStringList{QStringLiteral("good.jpg")});
}

TEST_F(ImportDirectoryTest, FilesTooSmallForTheirPicturesPassTheQuickPassThenAreReportedCorrupt)
{
    int accepted = 0;
    for (const test::HostileImage &image : test::hostileImages(test::kHostileUnderLimitSize)) {
        writeFile(QStringLiteral("camera/thin/") + QLatin1String(image.name), image.bytes);
        accepted += ImportDirectory::isAcceptedName(QLatin1String(image.name)) ? 1 : 0;
    }
    ASSERT_EQ(accepted, 5) << "two JPEGs and three TIFFs";
    photo(QStringLiteral("thin/good.jpg"));
    importFolder(QStringLiteral("thin"));
    // Under the pixel limit, each is added from its header and refused by the generator's decode.
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Too Big!")), 0);
    EXPECT_EQ(shownWithTitle(QStringLiteral("Bad Image File!")), 0);
    ASSERT_TRUE(waitForGenerator());
    EXPECT_TRUE(waitUntil([this] { return names() == QStringList{QStringLiteral("good.jpg")}; }))
        << names().join(' ').toStdString();
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Is Corrupted!")), accepted);
    EXPECT_TRUE(QFileInfo::exists(lowResOf(*m_project->getList().front())));
}

TEST_F(ImportDirectoryTest, AFileGoneWhenItsTurnComesIsReportedAndSkipped)
{
    photo(QStringLiteral("first/a1.jpg"));
    importFolder(QStringLiteral("first"));
    photo(QStringLiteral("next/a1.jpg"));
    const QString later = photo(QStringLiteral("next/b2.jpg"));
    photo(QStringLiteral("next/c3.jpg"));
    // While the clash of a1.jpg is asked about, b2.jpg disappears.
    test::ScriptedUser::current().setWhileShown([&](const UserDialogs::Message &message) {
        if (message.title == QStringLiteral("Rename Image?"))
            QFile::remove(later);
    });
    test::ScriptedUser::current().answer(QStringLiteral("Rename Image?"), {1, false, QString()});
    importFolder(QStringLiteral("next"));
    EXPECT_EQ(shownWithTitle(QStringLiteral("File not found!")), 1);
    EXPECT_EQ(shownWithText(later), 1);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a1.jpg"), QStringLiteral("c3.jpg")}));
}

TEST_F(ImportDirectoryTest, StoppingKeepsWhatWasAddedSavedAndResumesTheGenerator)
{
    for (int i = 0; i < 5; ++i)
        photo(QStringLiteral("many/m%1.jpg").arg(i));
    auto import = ImportDirectory::importFolder(
        pathInHome(QStringLiteral("camera/many")), m_project.get(), nullptr, false, nullptr);
    import->stopImport();
    import->join();
    EXPECT_LT(names().size(), 5);
    EXPECT_TRUE(importer().isActive());
    m_project->waitForSaves();
    EXPECT_TRUE(QFileInfo::exists(m_project->getProjectDir() + QStringLiteral("/project.xml")));
}


TEST_F(ImportDirectoryTest, AnImportSortedByShotDateLeavesUngroupedAndAllImagesInShotDateOrder)
{
    const struct
    {
        const char *name;
        const char *shot;
    } shots[] = {{"a.jpg", "2024:01:03 09:00:00"},
                 {"b.jpg", "2024:01:01 09:00:00"},
                 {"c.jpg", "2024:01:02 09:00:00"}};
    for (const auto &shot : shots) {
        const QString file = photo(QStringLiteral("dated/") + QLatin1String(shot.name));
        const QString date = QStringLiteral("-DateTimeOriginal=") + QLatin1String(shot.shot);
        const test::OutsideToolRun run
            = test::runOutsideTool("exiftool", {"-q", "-overwrite_original", date, file});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    }
    // Key 1 is the first EXIF sort key, the shot date; order 0 is ascending.
    SystemPreferences::setSortByType(1);
    SystemPreferences::setSortByOrder(0);

    importFolder(QStringLiteral("dated"));

    const auto namesOf = [](const ImageGroup::ImageList &images) {
        QStringList list;
        for (const auto &image : images)
            list << (image ? image->getName() : QStringLiteral("<empty>"));
        return list;
    };
    const QStringList byShotDate{QStringLiteral("b.jpg"), QStringLiteral("c.jpg"), QStringLiteral("a.jpg")};
    EXPECT_EQ(namesOf(m_project->getAllGroup().getImageDataList()), byShotDate);
    EXPECT_EQ(namesOf(m_project->getUngroupedImageGroup().getImageDataList()), byShotDate);
}

} // namespace
} // namespace orvella
