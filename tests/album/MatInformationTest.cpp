/*
 * Checks how MatInformation reads an album company's XML files into an AlbumCompany catalogue.
 * setupParse() reads the company file of a folder, such as F/F.XML, and returns the company's ID;
 * load() then takes a size key built on that ID and reads the size file with its mats, openings
 * and colours. Keys join the IDs from the company down, so C1_M2_S3_7_1 is opening 1 of mat 7 in
 * size S3 of model M2. The tests write small catalogues under a temporary home and check the
 * stored entries, the results and the number of warnings shown.
 */
#include "album/MatInformation.h"
#include "album/AlbumCompany.h"

#include "support/AlbumCatalogueBuilder.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Holds the less regular forms in one file: an opening inside an unknown Wrap element, an
// additional attribute that must be kept, "Custom" and "custom" in different case, and two mats
// that use the same shape file. DefaultMats is read from its values, so '1=7' becomes key 1 with
// mat "7".
const QByteArray sizeFile
    = "<AlbumSize ID='S3' MaxPages='30' AlbumWidth='10' AlbumHeight='10'>"
      "<AlbumMat ID='7' NumImages='2' Pages='1'><Wrap><MatImage ID='1' Width='4' Extra='kept'/></Wrap>"
      "<MatImage ID='2' Shape='Custom' File='shapes/oval.xml'/></AlbumMat>"
      "<AlbumMat ID='8' NumImages='1'><MatImage ID='1' Shape='custom' File='shapes/oval.xml'/></AlbumMat>"
      "<CoverMaterial ID='Linen' Material='Linen'><CoverColor ID='Navy' R='0' G='0' B='128'/></CoverMaterial>"
      "<InsertColor ID='white' Color='White'/><DefaultMats a='1=7' b='2=8'/></AlbumSize>";

QByteArray companyXml()
{
    return test::AlbumCatalogueBuilder::companyXml(test::AlbumCatalogueBuilder::sampleCompany());
}

QByteArray ovalXml()
{
    return test::AlbumCatalogueBuilder::shapeXml(test::AlbumCatalogueBuilder::sampleCompany().shapes.at(0));
}

class MatInformationTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_user = test::ScriptedUser::install();
    }

    QString folder() const { return pathInHome(QStringLiteral("cat")); }
    void write(const QString &relative, const QByteArray &bytes) const
    {
        m_builder.writeFile(relative, bytes);
    }
    // The sample company with its first size file in a variant that wraps an opening.
    void writeCompany() const
    {
        m_builder.write(test::AlbumCatalogueBuilder::sampleCompany());
        write("F/sizes/s3.xml", sizeFile);
    }
    // Events are processed before counting, so that a warning still waiting in the event loop is
    // included.
    std::size_t warnings() const
    {
        QCoreApplication::processEvents();
        return m_user->shownTitled(QStringLiteral("Could not locate album company file")).size();
    }

    AlbumCompany m_catalogue;
    std::shared_ptr<test::ScriptedUser> m_user;
    // Initialised while the fixture is constructed, before SetUp() runs, and rooted at the same
    // path that folder() returns.
    test::AlbumCatalogueBuilder m_builder{pathInHome(QStringLiteral("cat"))};
};

TEST_F(MatInformationTest, ACompanyAndOneOfItsSizesAreKeyedByTheirIds)
{
    writeCompany();
    MatInformation information(folder(), m_catalogue);
    EXPECT_EQ(information.setupParse("F"), "C1");
    EXPECT_EQ(m_catalogue.getCompanyFilePath("C1"), folder() + "/F/F.XML");
    EXPECT_EQ(m_catalogue.getAllModels("C1").keys(), QStringList{"C1_M2"});
    EXPECT_EQ(m_catalogue.getSizeDescriptionOrder(), (QStringList{"C1_M2_S3", "C1_M2_S30"}));
    // Until load() runs, the company file has supplied the sizes but no mats.
    EXPECT_TRUE(m_catalogue.getAllModelSizeMats("").isEmpty());

    ASSERT_TRUE(information.load("C1_M2_S3"));

    EXPECT_EQ(m_catalogue.getModelSizeAttribute("C1_M2_S3", "MaxPages"), "30");
    EXPECT_EQ(m_catalogue.getAllModelSizeMats("C1_M2_S3").keys(), (QStringList{"C1_M2_S3_7", "C1_M2_S3_8"}));
    EXPECT_EQ(m_catalogue.getAllModelSizeMatImages("C1_M2_S3_7").keys(),
              (QStringList{"C1_M2_S3_7_1", "C1_M2_S3_7_2"}));
    // The opening inside Wrap is stored under its mat as if the wrapper were absent, with the
    // unfamiliar Extra attribute intact.
    EXPECT_EQ(m_catalogue.getAllModelSizeMatImages("C1_M2_S3_7").value("C1_M2_S3_7_1"),
              (AlbumCompany::Attributes{{"ID", "1"}, {"Width", "4"}, {"Extra", "kept"}}));
    EXPECT_EQ(m_catalogue.getAllModelCoverColors("C1_M2_S3").keys(), QStringList{"C1_M2_S3_Linen_Navy"});
    EXPECT_EQ(m_catalogue.getModelSizeDefaultMats("C1_M2_S3"), (QMap<int, QString>{{1, "7"}, {2, "8"}}));
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(MatInformationTest, CustomOpeningsShareTheOutlineOfTheirShapeFileReadOnce)
{
    writeCompany();
    MatInformation information(folder(), m_catalogue);
    information.setupParse("F");
    ASSERT_TRUE(information.load("C1_M2_S3"));
    // The shape file is replaced between the two loads. Were it read again for S30, the outline
    // would end at (5, 5) instead of the (1, 1) expected below.
    write("F/shapes/oval.xml", "<Shape ID='Oval'><Segment Type='move' x1='5' y1='5'/></Shape>");
    // The quotes are part of the search text, so only the ID attribute changes.
    write("F/sizes/s30.xml", QByteArray(sizeFile).replace("'S3'", "'S30'"));
    ASSERT_TRUE(information.load("C1_M2_S30"));

    const std::optional<QPainterPath> first = m_catalogue.getModelSizeMatImageOutline("C1_M2_S3_7_2");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->elementCount(), 3);
    EXPECT_EQ(first->currentPosition(), QPointF(1, 1));
    for (const char *opening : {"C1_M2_S3_8_1", "C1_M2_S30_7_2"})
        EXPECT_EQ(m_catalogue.getModelSizeMatImageOutline(QString::fromLatin1(opening)), first) << opening;
    // The outline is kept apart from the attributes, so the File entry is taken out of the stored
    // opening. Opening 1 has no custom shape and therefore no outline.
    EXPECT_FALSE(m_catalogue.getAllModelSizeMatImages("C1_M2_S3_7").value("C1_M2_S3_7_2").contains("File"));
    EXPECT_FALSE(m_catalogue.getModelSizeMatImageOutline("C1_M2_S3_7_1").has_value());
}

TEST_F(MatInformationTest, ASizeIsReadOnceAlsoWithoutInsertColours)
{
    writeCompany();
    write("F/sizes/s3.xml", "<AlbumSize ID='S3'><AlbumMat ID='7'/></AlbumSize>");
    MatInformation information(folder(), m_catalogue);
    information.setupParse("F");
    ASSERT_TRUE(information.load("C1_M2_S3"));
    ASSERT_TRUE(information.load("C1_M2_S3"));
    // The mat order is a list, so a mat read twice could show up twice. The file has no
    // InsertColor, so the presence of such colours cannot be what marks a size as already read.
    EXPECT_EQ(m_catalogue.getMatOrder(), QStringList{"C1_M2_S3_7"});
}

TEST_F(MatInformationTest, AnOpeningWithTheIdOfItsMatLeavesTheMatOnTheKeyChain)
{
    writeCompany();
    // Mat and first opening share the ID 1. When that opening closes, only its own part may leave
    // the key, or opening 2 would be stored under the wrong parent. The second mat has no ID and
    // adds an empty part, which gives C1_M2_S3_ for the mat and C1_M2_S3__1 for its opening. The
    // InsertColor key shows that both mats were taken off again.
    write("F/sizes/s3.xml",
          "<AlbumSize ID='S3'><AlbumMat ID='1'><MatImage ID='1'/><MatImage ID='2'/></AlbumMat>"
          "<AlbumMat><MatImage ID='1'/></AlbumMat><InsertColor ID='ivory'/></AlbumSize>");
    MatInformation information(folder(), m_catalogue);
    information.setupParse("F");
    ASSERT_TRUE(information.load("C1_M2_S3"));
    EXPECT_EQ(m_catalogue.getAllModelSizeMatImages("C1_M2_S3_1").keys(),
              (QStringList{"C1_M2_S3_1_1", "C1_M2_S3_1_2"}));
    EXPECT_EQ(m_catalogue.getAllModelSizeMatImages("C1_M2_S3_").keys(), QStringList{"C1_M2_S3__1"});
    EXPECT_EQ(m_catalogue.getAllModelInsertColors("C1_M2_S3").keys(), QStringList{"C1_M2_S3_ivory"});
}

TEST_F(MatInformationTest, AMissingFileIsReadFromItsFoldersSubstitute)
{
    struct Case
    {
        const char *label;
        std::vector<const char *> substitutes;
        QString companyName;
    };
    const std::vector<Case> cases = {
        {"generic mats", {"GenericMats.xml"}, "Generic"},
        {"album sample first", {"GenericMats.xml", "AlbumSample.xml"}, "Sample"},
    };
    // The cases share one folder and files stay from one to the next, so the case that adds
    // AlbumSample.xml has to come last. It then finds both substitutes present and must prefer
    // AlbumSample.xml.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        AlbumCompany catalogue;
        for (const char *name : c.substitutes) {
            const QString companyName
                = QString::fromLatin1(name).startsWith("Generic") ? "Generic" : "Sample";
            write(QStringLiteral("F/") + name,
                  QByteArray(companyXml()).replace("Velmora", companyName.toUtf8()));
        }
        MatInformation information(folder(), catalogue);
        EXPECT_EQ(information.setupParse("F"), "C1");
        EXPECT_EQ(catalogue.getCompanyAttribute("C1", "CompanyName"), c.companyName);
        // The recorded path is that of the company file asked for, not of the substitute that was
        // read in its place.
        EXPECT_EQ(catalogue.getCompanyFilePath("C1"), folder() + "/F/F.XML");
    }
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(MatInformationTest, NoFileAndNoSubstituteWarnsAndReadsNothing)
{
    writeCompany();
    QFile::remove(folder() + "/F/sizes/s3.xml");
    MatInformation information(folder(), m_catalogue);
    information.setupParse("F");

    // Each failed read shows one warning: the first for the removed size file, the second for
    // folder G, which does not exist.
    EXPECT_FALSE(information.load("C1_M2_S3"));
    EXPECT_TRUE(information.setupParse("G").isNull());
    EXPECT_EQ(warnings(), 2u);
    const test::ScriptedUser::Shown shown = m_user->shown().front();
    EXPECT_EQ(
        shown.message.text,
        "<html>The files for the album company used for creating your album <p>design could not be found. "
        "We recommend that you check for <p>program updates to receive the album company files. If this "
        "<p>does not work, please contact customer support");
}

TEST_F(MatInformationTest, WithoutALabNoCatalogueFolderIsRead)
{
    // Puts a readable company file at F/F.XML directly in the temporary home, not in a catalogue
    // folder. With an empty catalogue folder it must not be found. The two warnings come from the
    // constructor, which is given a company here, and from setupParse().
    writeFile("F/F.XML", companyXml());
    MatInformation information(QString(), "F", m_catalogue);
    EXPECT_TRUE(m_catalogue.getAllCompanyAttributes().isEmpty());
    EXPECT_TRUE(information.setupParse("F").isNull());
    EXPECT_EQ(warnings(), 2u);
}

TEST_F(MatInformationTest, TheListingNamesCompaniesByFolderUntilACompanyIsRead)
{
    write("B/B.XML", "<AlbumCompany ID='Bid' CompanyName='Bravo'/>");
    write("A/A.XML", "<AlbumCompany ID='Aid' CompanyName='Alpha'/>");
    write("loose.xml", "<AlbumCompany ID='X'/>");
    MatInformation information(folder(), m_catalogue);
    // Before any company is read, the subfolder names serve as both key and name. loose.xml lies
    // directly in the catalogue folder and is not listed.
    EXPECT_EQ(m_catalogue.getAllCompanyAttributes().keys(), (QStringList{"A", "B"}));
    EXPECT_EQ(m_catalogue.getAllCompanyNames(), (QStringList{"A", "B"}));

    EXPECT_EQ(information.setupParse("B"), "Bid");
    // Reading one company replaces the folder listing, so A is gone and B appears under the name
    // from its file.
    EXPECT_EQ(m_catalogue.getAllCompanyNames(), QStringList{"Bravo"});

    // Constructing again on the same catalogue brings the folder names back. It also makes the
    // path of Aid known, which the parseDocument() call relies on, while the path stored earlier
    // for Bid stays.
    MatInformation reopened(folder(), "A", m_catalogue);
    EXPECT_EQ(m_catalogue.getAllCompanyNames(), (QStringList{"A", "B"}));
    ASSERT_TRUE(reopened.parseDocument(m_catalogue.getCompanyFilePath("Aid")));
    EXPECT_EQ(m_catalogue.getCompanyAttribute("Aid", "CompanyName"), "Alpha");
    EXPECT_EQ(m_catalogue.getCompanyFilePath("Aid"), folder() + "/A/A.XML");
    EXPECT_EQ(m_catalogue.getCompanyFilePath("Bid"), folder() + "/B/B.XML");
}

// Broken or hostile size files: each is refused or passed over with the entries stored before it,
// and nothing outside the company folder is read.
TEST_F(MatInformationTest, ABrokenOrHostileSizeFileStopsCleanly)
{
    struct Case
    {
        const char *label;
        QByteArray sizeFile;
        bool ok;
        QStringList mats;
        QStringList openings; // of mat 7
    };
    // A result of false means that reading stopped at the fault, with earlier entries kept: in the
    // first case mat 8 was stored at its start tag, before the wrong end tag was met. Openings
    // whose shape cannot be used are left out while the rest of the file is read, so those cases
    // still give true. The unknown elements nested 100000 deep are passed through, and the mat
    // inside them is stored.
    const std::vector<Case> cases = {
        {"malformed after a mat",
         "<AlbumSize ID='S3'><AlbumMat ID='7'/><AlbumMat ID='8'></AlbumSize>",
         false,
         {"C1_M2_S3_7", "C1_M2_S3_8"},
         {}},
        {"a DTD with an entity",
         "<!DOCTYPE a [<!ENTITY x 'y'>]><AlbumSize ID='S3'><AlbumMat ID='7'/></AlbumSize>",
         false,
         {},
         {}},
        {"an undeclared entity",
         "<AlbumSize ID='S3'><AlbumMat ID='7' NumImages='&x;'/></AlbumSize>",
         false,
         {},
         {}},
        {"a segment without coordinates",
         "<AlbumSize ID='S3'><AlbumMat ID='7'/><Shape ID='s'/><Segment Type='curve' x1='1'/>"
         "<AlbumMat ID='8'/></AlbumSize>",
         false,
         {"C1_M2_S3_7"},
         {}},
        {"a shape file outside the company folder",
         "<AlbumSize ID='S3'><AlbumMat ID='7'><MatImage ID='1' Shape='Custom' File='../../outside.xml'/>"
         "<MatImage ID='2' Shape='Custom' File='/etc/passwd'/><MatImage ID='3'/></AlbumMat></AlbumSize>",
         true,
         {"C1_M2_S3_7"},
         {"C1_M2_S3_7_3"}},
        {"a shape file linked out of the company folder",
         "<AlbumSize ID='S3'><AlbumMat ID='7'><MatImage ID='1' Shape='Custom' File='shapes/link.xml'/>"
         "<MatImage ID='2'/></AlbumMat></AlbumSize>",
         true,
         {"C1_M2_S3_7"},
         {"C1_M2_S3_7_2"}},
        {"a shape file without a shape",
         "<AlbumSize ID='S3'><AlbumMat ID='7'><MatImage ID='1' Shape='Custom' File='sizes/s3.xml'/>"
         "</AlbumMat></AlbumSize>",
         true,
         {"C1_M2_S3_7"},
         {}},
        {"missing shape files, quietly",
         "<AlbumSize ID='S3'><AlbumMat ID='7'><MatImage ID='1' Shape='Custom' File='shapes/none.xml'/>"
         "<MatImage ID='2'/><MatImage ID='3' Shape='Custom' File='shapes/gone.xml'/></AlbumMat></AlbumSize>",
         true,
         {"C1_M2_S3_7"},
         {"C1_M2_S3_7_2"}},
        {"a custom opening without a file",
         "<AlbumSize ID='S3'><AlbumMat ID='7'><MatImage ID='1' Shape='Custom'/></AlbumMat></AlbumSize>",
         true,
         {"C1_M2_S3_7"},
         {}},
        {"deep unknown elements",
         QByteArray("<AlbumSize ID='S3'>") + QByteArray("<a>").repeated(100000) + "<AlbumMat ID='7'/>"
             + QByteArray("</a>").repeated(100000) + "</AlbumSize>",
         true,
         {"C1_M2_S3_7"},
         {}},
        {"not XML at all", QByteArray("\x00\xff\xfe", 3), false, {}, {}},
        {"empty", "", false, {}, {}},
    };
    // A valid shape is placed outside the company folder, with a link to it inside. The link
    // therefore has to be refused for where it leads, not for what it contains.
    write("outside.xml", ovalXml());
    m_builder.linkFile("F/shapes/link.xml", folder() + "/outside.xml");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        write("F/F.XML", companyXml());
        write("F/sizes/s3.xml", c.sizeFile);
        // A new catalogue for each case keeps the entries of one file from counting towards the
        // next.
        AlbumCompany catalogue;
        MatInformation information(folder(), catalogue);
        information.setupParse("F");

        EXPECT_EQ(information.load("C1_M2_S3").ok(), c.ok);
        EXPECT_EQ(catalogue.getAllModelSizeMats("C1_M2_S3").keys(), c.mats);
        EXPECT_EQ(catalogue.getAllModelSizeMatImages("C1_M2_S3_7").keys(), c.openings);
        EXPECT_FALSE(catalogue.getShape(folder() + "/outside.xml").has_value());
    }
    // Covers all the cases together: neither a faulty size file nor a missing shape file shows the
    // warning.
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(MatInformationTest, KnownElementsNestedBeyondAnyCatalogueStopTheFile)
{
    writeCompany();
    // None of the elements is closed, so load() would fail at the end of the data anyway. The
    // bounds on the table show that reading stops early: more than 10 levels are stored, but fewer
    // than 100 of the 100000.
    write("F/sizes/s3.xml",
          QByteArray("<AlbumSize ID='S3'>") + QByteArray("<AlbumMat ID='7'>").repeated(100000));
    MatInformation information(folder(), m_catalogue);
    information.setupParse("F");
    EXPECT_FALSE(information.load("C1_M2_S3"));
    const AlbumCompany::Table mats = m_catalogue.getAllModelSizeMats("C1_M2_S3");
    EXPECT_GT(mats.size(), 10);
    EXPECT_LT(mats.size(), 100);
}

TEST_F(MatInformationTest, SizeFilesAndCompanyNamesOutsideTheCatalogueAreNotRead)
{
    writeCompany();
    // The company file now points to a size file in a neighbouring folder. G/G.XML does exist and
    // has the right ID, but GenericMats.xml in F must be read in its place, which the mat called
    // generic proves.
    write("F/F.XML", QByteArray(companyXml()).replace("sizes/s3.xml", "../G/G.XML"));
    write("G/G.XML", "<AlbumSize ID='S3'><AlbumMat ID='7'/></AlbumSize>");
    write("F/GenericMats.xml", "<AlbumSize ID='S3'><AlbumMat ID='generic'/></AlbumSize>");
    write("../x/x.XML", "<AlbumCompany ID='X'/>");
    MatInformation information(folder(), m_catalogue);
    information.setupParse("F");

    ASSERT_TRUE(information.load("C1_M2_S3"));
    EXPECT_EQ(m_catalogue.getAllModelSizeMats("C1_M2_S3").keys(), QStringList{"C1_M2_S3_generic"});
    // The file for "../x" was written above, so the null result is a refusal and not a missing
    // file. "F/.." stays within the catalogue but names the catalogue folder itself, and an empty
    // name names no folder.
    for (const char *company : {"../x", "", "F/.."})
        EXPECT_TRUE(information.setupParse(QString::fromLatin1(company)).isNull()) << company;
}

TEST_F(MatInformationTest, AShapeFileThatNamesItselfIsReadOnce)
{
    writeCompany();
    // The shape contains an opening that refers back to the same file, which would never end if
    // each reference were followed. The segment after it must still be read, so the outline ends
    // at (1, 2).
    write("F/shapes/oval.xml",
          "<Shape ID='Oval'><MatImage ID='9' Shape='Custom' File='shapes/oval.xml'/>"
          "<Segment Type='move' x1='1' y1='2'/></Shape>");
    write("F/sizes/s3.xml",
          "<AlbumSize ID='S3'><AlbumMat ID='7'><MatImage ID='1' Shape='Custom' "
          "File='shapes/oval.xml'/></AlbumMat></AlbumSize>");
    MatInformation information(folder(), m_catalogue);
    information.setupParse("F");
    ASSERT_TRUE(information.load("C1_M2_S3"));
    const std::optional<QPainterPath> outline = m_catalogue.getModelSizeMatImageOutline("C1_M2_S3_7_1");
    ASSERT_TRUE(outline.has_value());
    EXPECT_EQ(outline->currentPosition(), QPointF(1, 2));
}

TEST_F(MatInformationTest, TheKitsSampleCompanyReadsWhole)
{
    m_builder.write(test::AlbumCatalogueBuilder::sampleCompany());
    MatInformation information(folder(), m_catalogue);
    ASSERT_EQ(information.setupParse("F"), "C1");
    ASSERT_TRUE(information.load("C1_M2_S3"));
    ASSERT_TRUE(information.load("C1_M2_S30"));

    // The order runs across both loads: the three mats of S3, read first, come before the single
    // mat of S30.
    EXPECT_EQ(m_catalogue.getMatOrder(),
              (QStringList{"C1_M2_S3_7", "C1_M2_S3_8", "C1_M2_S3_9", "C1_M2_S30_1"}));
    EXPECT_EQ(m_catalogue.getAllModelSizeMatImages("C1_M2_S3_8").value("C1_M2_S3_8_1"),
              (AlbumCompany::Attributes{
                  {"ID", "1"}, {"Width", "4"}, {"Height", "6"}, {"OffsetX", "3"}, {"OffsetY", "2"}}));
    EXPECT_TRUE(m_catalogue.getModelSizeMatImageOutline("C1_M2_S3_7_2").has_value());
    EXPECT_EQ(m_catalogue.getModelSizeMatAttribute("C1_M2_S3_9", "Pages"), "2");
    EXPECT_EQ(m_catalogue.getModelSizeAttribute("C1_M2_S30", "MaxPages"), "25");
    EXPECT_EQ(m_catalogue.getModelSizeAttribute("C1_M2_S30", "AlbumWidth"), "12");
    // The sample assigns its default mats the other way round from sizeFile above, with mat 8 for
    // 1 and mat 7 for 2, so the two expectations are not interchangeable.
    EXPECT_EQ(m_catalogue.getModelSizeDefaultMats("C1_M2_S3"), (QMap<int, QString>{{1, "8"}, {2, "7"}}));
    EXPECT_EQ(m_catalogue.getAllModelInsertColors("C1_M2_S3").keys(), QStringList{"C1_M2_S3_white"});
    EXPECT_EQ(m_catalogue.getAllModelCoverColors("C1_M2_S3").value("C1_M2_S3_Linen_Navy").value("B"), "128");
    EXPECT_EQ(m_catalogue.getAllModelCoverTextColors("C1_M2_S3").keys(), QStringList{"C1_M2_S3_Gold"});
    EXPECT_EQ(warnings(), 0u);
}

} // namespace
} // namespace orvella
