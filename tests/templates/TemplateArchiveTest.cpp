/*
 * Checks how templates are packed into archive files and unpacked into the library, working on
 * real files below a temporary home. The fixture supplies the library folder and a second folder
 * outside it, which serves as an export target and as a place where a bad archive must leave
 * nothing. Tests write a template folder, export it, import the result and compare what is on
 * disk. The edition held in AppState decides which file extension applies, and it outlives a
 * test's objects, so the fixture resets it before and after.
 */
#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateArchive.h"

#include "support/HostileArchives.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class TemplateArchives : public test::TempHomeTest
{
protected:
    // The base must run first, since the library path and pathInHome depend on the home it sets
    // up. The outside folder is created here so that an entry escaping the library would have a
    // place to land and be seen.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        AppState::resetForTests();
        m_library = DataHome::getDigitalTemplateDir();
        m_outside = pathInHome(QStringLiteral("outside"));
        QDir().mkpath(m_outside);
    }
    void TearDown() override
    {
        AppState::resetForTests();
        TempHomeTest::TearDown();
    }

    // Writes to one fixed folder, so a second call within a test replaces the first template
    // instead of adding another. writeFile takes paths relative to the home, hence the
    // conversions.
    QString writeTemplate(const QString &name)
    {
        const QString folder = QDir(m_library).filePath(QStringLiteral("1700000000000"));
        writeFile(QDir(homePath()).relativeFilePath(folder + QStringLiteral("/template.xml")), "<DigitalTemplate/>");
        writeFile(QDir(homePath()).relativeFilePath(folder + QStringLiteral("/description.txt")),
                  (name + QStringLiteral("\n1.25\n2\n\n")).toUtf8());
        writeFile(QDir(homePath()).relativeFilePath(folder + QStringLiteral("/thumb.jpg")), "jpeg");
        writeFile(QDir(homePath()).relativeFilePath(folder + QStringLiteral("/Images/frame_1")), "frame");
        // A folder without files: the export test expects no archive entry for it.
        QDir().mkpath(folder + QStringLiteral("/Empty"));
        return folder;
    }

    QStringList libraryFolders() const
    {
        return QDir(m_library).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Hidden and System widen the listing to dot files and dangling links, so that an empty result
    // rules those out too.
    QStringList outsideEntries() const
    {
        return QDir(m_outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    QString m_library;
    QString m_outside;
};

TEST_F(TemplateArchives, ExportNamesTheArchiveAfterTheTemplateAndTakesTheNextFreeName)
{
    const DigitalTemplateThumb record(writeTemplate(QStringLiteral("Wedding: Blue/Gold")));
    const QString folder = pathInHome(QStringLiteral("Desktop"));
    QDir().mkpath(folder);
    QStringList written;
    // The first export takes the plain name; the next two meet existing files and get _1 and _2.
    // The colon and the slash each become a space, so the colon's space and the one already there
    // make two after "Wedding".
    for (int i = 0; i < 3; ++i) {
        const IoResult<QString> archive = TemplateArchive::exportTemplate(record, folder);
        ASSERT_TRUE(archive.ok()) << archive.errorMessage().toStdString();
        written.append(QFileInfo(archive.value()).fileName());
    }
    EXPECT_EQ(written,
              (QStringList{QStringLiteral("Wedding  Blue Gold.ovt"), QStringLiteral("Wedding  Blue Gold_1.ovt"),
                           QStringLiteral("Wedding  Blue Gold_2.ovt")}));
    // The map returns its keys sorted, capitals before small letters, so the expected list does
    // not depend on the order inside the archive.
    const QMap<QString, QString> entries = test::zipEntryMethods(QDir(folder).filePath(written.front()));
    EXPECT_EQ(entries.keys(),
              (QStringList{QStringLiteral("Images/frame_1"), QStringLiteral("description.txt"),
                           QStringLiteral("template.xml"), QStringLiteral("thumb.jpg")}));
    for (const QString &method : entries)
        EXPECT_TRUE(method.startsWith(QLatin1String("def"))) << method.toStdString();

    // This fourth export gets no number: its extension is .nrt and the three existing files end in
    // .ovt, so the plain name is free.
    AppState::setProductionEditionForTests(true);
    const IoResult<QString> production = TemplateArchive::exportTemplate(record, folder);
    ASSERT_TRUE(production.ok());
    EXPECT_EQ(QFileInfo(production.value()).fileName(), QStringLiteral("Wedding  Blue Gold.nrt"));
}

TEST_F(TemplateArchives, TheSameArchiveImportedTwiceGivesTwoFolders)
{
    const DigitalTemplateThumb record(writeTemplate(QStringLiteral("Party")));
    const IoResult<QString> archive = TemplateArchive::exportTemplate(record, m_outside);
    ASSERT_TRUE(archive.ok());
    const IoResult<QString> first = TemplateArchive::importFile(archive.value(), m_library);
    const IoResult<QString> second = TemplateArchive::importFile(archive.value(), m_library);
    ASSERT_TRUE(first.ok()) << first.errorMessage().toStdString();
    ASSERT_TRUE(second.ok()) << second.errorMessage().toStdString();
    EXPECT_NE(first.value(), second.value());
    // Three folders: the source template that writeTemplate put in the library, and one for each
    // import.
    EXPECT_EQ(libraryFolders().size(), 3);
    EXPECT_EQ(DigitalTemplateThumb(second.value()).getName(), QStringLiteral("Party"));
    EXPECT_TRUE(QFileInfo(QDir(second.value()).filePath(QStringLiteral("Images/frame_1"))).isFile());
}

TEST_F(TemplateArchives, OnlyTheEditionsExtensionIsImportedInAnyCase)
{
    const QString folder = pathInHome(QStringLiteral("choice"));
    for (const char *name : {"a.ovt", "b.OVT", "c.nrt", "d.zip"})
        writeFile(QStringLiteral("choice/") + QLatin1String(name), "x");
    // A folder passed in is searched for direct children only: sub/e.ovt is not found through
    // "choice", but is found when "sub" itself is passed.
    writeFile(QStringLiteral("choice/sub/e.ovt"), "x");
    QStringList chosen;
    for (const QString &path : TemplateArchive::archivesToImport({folder}))
        chosen.append(QFileInfo(path).fileName());
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("a.ovt"), QStringLiteral("b.OVT")}));
    EXPECT_TRUE(TemplateArchive::archivesToImport({QDir(folder).filePath(QStringLiteral("sub"))}).size() == 1);
    // A file passed by its own path must meet the same extension rule as one found in a folder.
    EXPECT_TRUE(TemplateArchive::archivesToImport({pathInHome(QStringLiteral("choice/c.nrt"))}).isEmpty());
    AppState::setProductionEditionForTests(true);
    EXPECT_EQ(TemplateArchive::archivesToImport(
                  {pathInHome(QStringLiteral("choice/c.nrt")), pathInHome(QStringLiteral("choice/a.ovt"))}),
              QStringList{pathInHome(QStringLiteral("choice/c.nrt"))});
    writeFile(QStringLiteral("nested/inner/f.ovt"), "x");
    EXPECT_TRUE(TemplateArchive::archivesToImport({pathInHome(QStringLiteral("nested"))}).isEmpty());
}

TEST_F(TemplateArchives, HostileArchivesAreRefusedAndLeaveNothingBehind)
{
    // A link entry, as zip stores one.
    const QString linkSource = pathInHome(QStringLiteral("linked"));
    QDir().mkpath(linkSource);
    writeFile(QStringLiteral("linked/template.xml"), "<DigitalTemplate/>");
    ASSERT_TRUE(QFile::link(m_outside, QDir(linkSource).filePath(QStringLiteral("Images"))));
    const QString linkArchive = pathInHome(QStringLiteral("link.ovt"));
    // With -y, zip stores the link itself instead of what it points to. The tool runs inside the
    // source folder, which keeps entry names relative, and the archive lies outside that folder,
    // so it does not pack itself.
    ASSERT_EQ(test::runOutsideTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-y"), QStringLiteral("-r"),
                                                           linkArchive, QStringLiteral(".")},
                                   linkSource)
                  .exitCode,
              0);

    const QByteArray xml("<DigitalTemplate/>");
    // A picture's worth of bytes that deflate cannot shrink, so the archive is large enough for
    // its template.xml to pass the unpacking budget.
    QByteArray picture(2 << 20, '\0');
    // 2 << 20 is 2,097,152 bytes, filled as 524,288 random 32-bit words. The fixed seed gives the
    // same bytes in each run.
    QRandomGenerator(75).fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
    struct Case
    {
        const char *label;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"climbing out", test::rawZip({test::storedZipEntry("template.xml", xml),
                                       test::storedZipEntry("../outside/x", "x")})},
        {"absolute name", test::rawZip({test::storedZipEntry("template.xml", xml),
                                        test::storedZipEntry(QFile::encodeName(m_outside) + "/y", "y")})},
        {"20,000 entries", test::manyEntriesZip(20000)},
        {"a template.xml larger than a document may be",
         test::rawZip({test::storedZipEntry("thumb.jpg", picture), test::zerosZipEntry("template.xml", 9 << 20)})},
        {"unopenable template.xml", test::rawZip({test::storedZipEntry("template.xml", "<DigitalTemplate")})},
        {"no template.xml", test::rawZip({test::storedZipEntry("Images/a", "a")})},
        {"no thumb.jpg", test::rawZip({test::storedZipEntry("template.xml", xml), test::storedZipEntry("Images/a", "a")})},
        {"no archive", "plain text"},
    };
    // A refused import must also take back any folder it made while unpacking. This test puts no
    // template into the library, so the listing has to be empty, not merely unchanged.
    for (const Case &c : cases) {
        const QString archive = pathInHome(QStringLiteral("hostile.ovt"));
        ASSERT_TRUE(test::writeArchive(archive, c.bytes));
        EXPECT_FALSE(TemplateArchive::importFile(archive, m_library).ok()) << c.label;
        EXPECT_TRUE(libraryFolders().isEmpty()) << c.label;
        EXPECT_TRUE(outsideEntries().isEmpty()) << c.label;
    }
    EXPECT_FALSE(TemplateArchive::importFile(linkArchive, m_library).ok());
    EXPECT_TRUE(libraryFolders().isEmpty());
    EXPECT_TRUE(outsideEntries().isEmpty());
}

} // namespace
} // namespace orvella
