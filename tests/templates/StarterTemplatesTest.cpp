/*
 * Checks the starter templates that lie beside the program: that they install into an empty
 * library and open there, that their files hold no path of the build machine, and that installing
 * leaves a photographer's own files alone. The tests call installInto with the library first and
 * the shipped folder second, then read the result back through AllTemplatesGroup, the group files
 * and the opened pages. Its return value tells whether the set was installed.
 */
#include "templates/StarterTemplates.h"

#include "base/FileUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TextLayer.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateGroup.h"

#include "support/CanvasFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace orvella::test {
namespace {

// The starter library that the build puts beside the program (and the tests).
class StarterTemplatesTest : public CanvasFixture
{
protected:
    static QString shipped() { return QDir(QCoreApplication::applicationDirPath()).filePath("Digital Templates"); }
    static QString library() { return DataHome::getDigitalTemplateDir(); }

    // Reads the group files in the library's Groups folder, in order of file name. A file that
    // cannot be read fails the test but is left out, so the remaining groups are still returned.
    static std::vector<std::shared_ptr<TemplateGroup>> groups(const AllTemplatesGroup &all)
    {
        std::vector<std::shared_ptr<TemplateGroup>> read;
        const QDir folder(QDir(library()).filePath(QStringLiteral("Groups")));
        for (const QString &file : folder.entryList(QDir::Files, QDir::Name)) {
            IoResult<std::shared_ptr<TemplateGroup>> group = TemplateGroup::read(folder.filePath(file), all);
            EXPECT_TRUE(group.ok()) << file.toStdString();
            if (group)
                read.push_back(std::move(group).value());
        }
        return read;
    }
};

TEST_F(StarterTemplatesTest, AFreshLibraryGetsTheShippedTemplatesEachOpeningWithItsThumbnailAndAreas)
{
    ASSERT_TRUE(StarterTemplates::holdsTemplate(shipped())) << "the build makes " << shipped().toStdString();
    EXPECT_EQ(StarterTemplates::getSourceFolder(), QDir(DataHome::getInstallDirectory()).filePath("Digital Templates"));
    ASSERT_TRUE(StarterTemplates::installInto(library(), shipped()));

    // The list is made after the install, so its records describe the copies in the library and
    // not the shipped folder.
    const AllTemplatesGroup all{QString()};
    const TemplateList records = all.getGroupList();
    ASSERT_GE(records.size(), 8u);
    std::set<int> areaCounts;
    std::set<QString> sizes;
    // These flags and the two sets gather what turns up across the whole collection, since no
    // single template has to show every feature.
    bool portrait = false, landscape = false, text = false, shadow = false;
    for (const std::shared_ptr<DigitalTemplateThumb> &record : records) {
        SCOPED_TRACE(record->getName().toStdString());
        EXPECT_FALSE(record->isLabsTemplate());
        EXPECT_FALSE(QImage(record->getThumbFile()).isNull());
        DigitalCanvas::Result opened = DigitalCanvas::open(m_designer.get(), m_project.get(), record->getXmlFile());
        ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
        DigitalCanvas &page = *opened.value();
        EXPECT_EQ(page.getNumUsableImageAreas(), record->getNumImages());
        // The name must end in the page's real size, such as 10x8. QString::number writes a whole
        // size without a decimal point, so the two texts can match.
        EXPECT_TRUE(record->getName().endsWith(QString::number(page.getCanvasWidth()) + QLatin1Char('x')
                                               + QString::number(page.getCanvasHeight())));
        areaCounts.insert(record->getNumImages());
        sizes.insert(QString::number(page.getCanvasWidth()) + QLatin1Char('x') + QString::number(page.getCanvasHeight()));
        portrait = portrait || page.getCanvasWidth() < page.getCanvasHeight();
        landscape = landscape || page.getCanvasWidth() > page.getCanvasHeight();
        for (const std::unique_ptr<Layer> &layer : page.getLayers()) {
            text = text || dynamic_cast<const TextLayer *>(layer.get()) != nullptr;
            shadow = shadow || layer->hasShadow();
            if (layer->hasShadow()) {
                EXPECT_TRUE(QFileInfo::exists(layer->getShadow()->getHighResShadowFile()))
                    << "the shadow's picture is found in the installed folder";
            }
        }
        // The page is flushed while it still exists; opened destroys it at the end of each round.
        page.flush();
    }
    // The counts must be exactly one to six, while the sizes below must merely be among those
    // found.
    EXPECT_EQ(areaCounts, (std::set<int>{1, 2, 3, 4, 5, 6}));
    for (const char *size : {"8x10", "10x8", "5x7", "11x14", "10x10"})
        EXPECT_EQ(sizes.count(QString::fromLatin1(size)), 1u) << size;
    EXPECT_TRUE(portrait && landscape && text && shadow);

    // The lookup uses the name of the template's folder, which has the prefix Starter, whereas the
    // record's own name does not.
    const std::shared_ptr<DigitalTemplateThumb> triptych = all.getDigitalTemplateThumb("Starter Triptych 10x8");
    ASSERT_NE(triptych, nullptr);
    EXPECT_EQ(triptych->getName(), QStringLiteral("Triptych 10x8"));
    EXPECT_EQ(triptych->getNumImages(), 3);

    QStringList names;
    std::size_t grouped = 0;
    for (const std::shared_ptr<TemplateGroup> &group : groups(all)) {
        names.append(group->getGroupName());
        grouped += group->getGroupList().size();
    }
    // The groups came in order of file name, which need not be the order of their titles.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Classic Layouts"), QStringLiteral("Collages")}));
    // A template missing from the groups lowers this sum, and one listed twice raises it.
    EXPECT_EQ(grouped, records.size()) << "every shipped template is in one group";
}

// The files the build ships are made in folders of the build machine: the generator's temporary
// data home and the build folder. None of them may name such a folder.
TEST_F(StarterTemplatesTest, NoShippedFileNamesAFolderOfTheBuildMachine)
{
    const QDir install(QCoreApplication::applicationDirPath());
    // Must outlive the loop that reads the files, because QTemporaryDir deletes its folder when it
    // is destroyed.
    QTemporaryDir unpacked;
    ASSERT_TRUE(unpacked.isValid());
    const IoResult<QStringList> archive
        = FileUtils::unzip(install.filePath(QStringLiteral("lab.zip")), unpacked.path(), ArchiveKind::LabZip);
    ASSERT_TRUE(archive.ok()) << archive.errorMessage().toStdString();
    QStringList files;
    for (const QString &file : archive.value()) {
        if (file.contains(QStringLiteral("_Templates/")))
            files << file;
    }
    ASSERT_FALSE(files.isEmpty()) << "the demo lab's templates";
    QDirIterator walk(shipped(), QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << walk.next();

    // The paths are cleaned because a folder still written with ".." would not match the plain
    // path a file might hold. The slash after the temporary folder keeps /tmp from matching a
    // longer name such as /tmpfiles.
    const QStringList buildFolders{QDir::cleanPath(install.filePath(QStringLiteral(".."))),
                                   QDir::cleanPath(QStringLiteral(ORVELLA_TEST_SOURCE_DIR "/..")),
                                   QDir::tempPath() + QLatin1Char('/')};
    int templates = 0;
    for (const QString &file : files) {
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = in.readAll();
        templates += QFileInfo(file).fileName() == QLatin1String("template.xml") ? 1 : 0;
        // The raw bytes are searched, so pictures and other binary files are covered as well as
        // XML.
        for (const QString &folder : buildFolders)
            EXPECT_FALSE(bytes.contains(QFile::encodeName(folder)))
                << file.toStdString() << " names " << folder.toStdString();
    }
    // A lower limit, so that the search cannot pass merely because few templates were found.
    EXPECT_GE(templates, 11);
}

TEST_F(StarterTemplatesTest, ALibraryOfThePhotographersOwnIsLeftAsItIs)
{
    // A template of the photographer's, and a group file that happens to share a shipped name.
    const QString own = writeFile(QStringLiteral("Orvella/Digital Templates/Mine/template.xml"), "<DigitalTemplate/>");
    // One template.xml of the photographer's is enough to refuse the whole set, and nothing may
    // have been added beside it.
    EXPECT_FALSE(StarterTemplates::installInto(library(), shipped()));
    EXPECT_EQ(QDir(library()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Mine")});

    // The folder Mine stays, but without its template.xml it no longer counts as a template.
    ASSERT_TRUE(QFile::remove(own));
    const QStringList shippedGroups = QDir(QDir(shipped()).filePath("Groups")).entryList(QDir::Files);
    ASSERT_FALSE(shippedGroups.isEmpty());
    // Taking the name from the shipped folder makes sure that it collides with a real group file.
    const QString group = writeFile(QStringLiteral("Orvella/Digital Templates/Groups/") + shippedGroups.front(), "mine");
    const QString starter = writeFile(QStringLiteral("Orvella/Digital Templates/Starter Triptych 10x8/keep.txt"), "mine");
    // The install now goes ahead but works around what is there: the group file keeps its content,
    // the existing triptych folder gets no template.xml, and templates whose names are free still
    // arrive.
    ASSERT_TRUE(StarterTemplates::installInto(library(), shipped())) << "no template left: the starter set comes";
    QFile groupFile(group);
    ASSERT_TRUE(groupFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(groupFile.readAll(), QByteArray("mine"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(starter).dir().filePath("template.xml")))
        << "a folder of that name is the photographer's";
    EXPECT_TRUE(QFileInfo::exists(QDir(library()).filePath("Starter Six Up 11x14/template.xml")));
}

} // namespace
} // namespace orvella::test
