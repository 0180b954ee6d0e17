/*
 * Builds real order archives from a small project with albums and checks the albums-info part of
 * order.xml, together with the preview images packed beside it. A test makes the project, files
 * one or more albums in it, runs the build, then unzips the result with outside tools and compares
 * it as lines of text. The catalogue, the lab and the album record share one set of ids, so a
 * change to one of them usually needs a matching change in the others. Questions and messages
 * raised by the build are answered by a scripted user installed before each test.
 */
#include "labupload/AlbumOrderXML.h"

#include "album/AlbumFiling.h"
#include "album/AlbumPageFile.h"
#include "base/settings/PreferencesFile.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "labupload/BuildOrderFile.h"
#include "order/Order.h"
#include "order/OrderData.h"
#include "project/ImageProject.h"

#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"
#include "support/EventWait.h"
#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/OrderDataBuilder.h"
#include "support/OutsideTool.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedBuildWindows.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <tuple>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace orvella {
namespace {

using test::AlbumFixture;
using test::ScriptedUser;

// An attribute row as "id | description | value id | value description".
QString attributeRow(const char *id, const char *description, const char *valueId, const QString &value)
{
    return QStringLiteral("%1 | %2 | %3 | %4")
        .arg(QString::fromUtf8(id), QString::fromUtf8(description), QString::fromUtf8(valueId), value);
}

// One line a list entry, so a failure shows the lists side by side.
std::string joinedLines(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

// An absent child reads as an empty string, which differs from the single blank the document
// writes for a value it does not have.
QString childText(const pugi::xml_node &node, const char *child)
{
    return QString::fromUtf8(node.child_value(child));
}

// Reads the rows in document order and in the same layout as attributeRow, so the order of the
// rows is compared along with their content.
QStringList attributeRows(const pugi::xml_node &info)
{
    QStringList rows;
    for (const pugi::xml_node &attribute : info.children("album-attribute"))
        rows.append(QStringLiteral("%1 | %2 | %3 | %4")
                        .arg(childText(attribute, "attribute-id"),
                             childText(attribute, "attribute-description"),
                             childText(attribute, "value-id"),
                             childText(attribute, "value-description")));
    return rows;
}

using Builder = test::AlbumCatalogueBuilder;

// The catalogue entries the attribute rows name, and the mats 8 with a 5x7 and a 12x8 opening, 7
// with a 4x5 opening that no rule sizes and the panorama 9 with an 8x10 opening.
Builder::Company orderCatalogue()
{
    // Entry ids are joined to the ids above them: insert colour Ivory is stored in a record as
    // C1_M2_S3_Ivory, and the second opening of mat 8 as C1_M2_S3_8_2. Renaming an entry here
    // breaks the records and pages that refer to it.
    Builder::Company company = AlbumFixture::albumCompany();
    Builder::Size &size = AlbumFixture::albumSize(company);
    size.mats = {
        Builder::Mat{"7", {{"1", "4", "5", "0", "0", "Rectangle", ""}}},
        Builder::Mat{
            "8", {{"1", "5", "7", "-2", "0", "Rectangle", ""}, {"2", "12", "8", "2", "0", "Rectangle", ""}}},
        Builder::Mat{"9", {{"1", "8", "10", "0", "0", "Rectangle", ""}}, true}};
    size.insertColours = {"Ivory"};
    size.coverMaterials = {{"Linen", "Irish Linen", {{"Navy", "Navy Blue", 0, 0, 128}}}};
    size.coverTextColours = {{"Gold", "Gold Foil", 200, 160, 0}};
    size.extraXml = "<LinerColor ID='Cream' Color='Cream'/><CoverDesign ID='B1' Name='Gilt Edge'/>";
    return company;
}

// The second maker, in a folder named by its id.
Builder::Company corvanholtCompany()
{
    // Unlike the first maker, whose id C1 differs from its folder F, this one uses the same word
    // for both. It has no mats, cover materials or cover designs, so album rows for those come out
    // blank.
    Builder::Size size;
    size.id = "S1";
    size.description = "12x12";
    size.width = "12";
    size.height = "12";
    size.maxPages = "5";
    size.insertColours = {"Black"};
    size.coverTextColours = {{"Silver", "Silver Foil", 192, 192, 192}};
    size.extraXml = "<LinerColor ID='Cream' Color='Cream'/>";
    return {"corvanholt", "corvanholt", "Corvan Holt", {{"M1", "Heirloom", {size}}}};
}

// The lab's 8x12 print, described and numbered apart from its name.
test::TestLabOptions albumLab(const QString &labId = QStringLiteral("1"), bool previews = false)
{
    // The print's description "8x12 Lustre" and id 812 both differ from the plain size name. A
    // test can therefore tell whether the document takes them from the lab or just repeats the
    // size.
    test::TestLabOptions options;
    options.labId = labId;
    options.albumPreviewsInOrder = previews;
    options.extraPrints = QStringLiteral(
        "<print><width>8.0</width><height>12.0</height><price>1.0</price><description>8x12 "
        "Lustre</description>"
        "<id>812</id><order-multiple>1</order-multiple><is-standard-print-size>true</is-standard-print-size>"
        "<product-group>Standard Products</product-group></print>");
    return options;
}

QMap<QString, QString> velmoraRecord(const QString &albumId, const QString &name)
{
    // Starts from the fixture's basic record and fills in ids that orderCatalogue defines, for
    // example C1_M2_S3_B1 for the cover design named Gilt Edge. The note contains an ampersand and
    // angle brackets so that a missing XML escape shows up as a parse failure or a changed value.
    QMap<QString, QString> record = AlbumFixture::record(albumId);
    record.insert(QStringLiteral("AlbumNameID"), name);
    record.insert(QStringLiteral("CoverMaterialID"), QStringLiteral("C1_M2_S3_Linen"));
    record.insert(QStringLiteral("CoverColorID"), QStringLiteral("C1_M2_S3_Linen_Navy"));
    record.insert(QStringLiteral("CoverBorderID"), QStringLiteral("C1_M2_S3_B1"));
    record.insert(QStringLiteral("CoverImprintingColorID"), QStringLiteral("C1_M2_S3_Gold"));
    record.insert(QStringLiteral("InsertColorID"), QStringLiteral("C1_M2_S3_Ivory"));
    record.insert(QStringLiteral("CoverTitleID"), QStringLiteral("Our Day"));
    record.insert(QStringLiteral("NotesToAlbumCompanyID"), QStringLiteral("Rush & <care>"));
    return record;
}

using PageFiles = std::vector<std::pair<QString, AlbumPageFile::Content>>;

// Shared set-up for the album tests. The calls have to come in the order makeProject, addAlbum,
// build, albumsInfo, since each works on what the one before it left in the members or on disk.
class AlbumOrderXMLTest : public test::TempHomeTest
{
protected:
    static constexpr char kAlbumId[] = "1700000000000";

    // The temporary home has to exist first, because the order folder preference is a path inside
    // it. The reply to the success message is scripted here since nearly every build in these
    // tests ends with it.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_user = ScriptedUser::install();
        m_windows = test::ScriptedBuildWindows::install();
        PreferencesFile::putPreference(QStringLiteral("order-file-dir"),
                                         pathInHome(QStringLiteral("base")));
        m_user->answer(QStringLiteral("Order Created Successfully"),
                       ScriptedUser::Reply{1, false, QString()});
    }

    // Undoes the set-up in reverse: the build windows are uninstalled and the fixture, whose
    // project lies inside the temporary home, is released before that home goes away.
    void TearDown() override
    {
        OrderBuildWindows::install(nullptr);
        m_fixture.reset();
        TempHomeTest::TearDown();
    }

    // A project whose order holds one print of "a.jpg", and the images "b.jpg" and "c.jpg"; each
    // image has a crop mask made by an album page.
    void makeProject(const test::TestLabOptions &options = albumLab())
    {
        m_fixture = std::make_unique<AlbumFixture>(
            pathInHome(QStringLiteral("Orvella/Projects/Wedding")), orderCatalogue(), options);
        m_fixture->kit.project->setName(QStringLiteral("Wedding"));
        ASSERT_TRUE(test::writeNoiseJpeg(m_originals.filePath(QStringLiteral("a.jpg")), QSize(64, 48)));
        // Only a.jpg gets a picture file on disk, as it is the one image ordered as a print; b.jpg
        // and c.jpg are added with an empty path. The crop ids are kept by image name because the
        // project hands them out and the pages and expected rows need them later.
        for (const QString name : {"a.jpg", "b.jpg", "c.jpg"}) {
            const auto image = m_fixture->kit.addImage(
                name, name == QLatin1String("a.jpg") ? m_originals.filePath(name) : QString());
            m_albumCrops.insert(name, m_fixture->kit.addCrop(*image, CropSet::PARENT_ALBUM)->getId());
        }
        m_fixture->kit.orderPrint(m_fixture->kit.project->getImageData(QStringLiteral("id-a.jpg")),
                                  QStringLiteral("4x6"));
    }

    // Side 1 holds b.jpg in the 5x7 and c.jpg in the 12x8 opening of mat 8; side 2 is blank.
    PageFiles standardPages() const
    {
        // Call this after makeProject. The crop ids are looked up in m_albumCrops, and a name that
        // is not there yields 0 instead of an error.
        const QRectF whole(0, 0, 1, 1);
        return {{"1.ap",
                 {"side-1",
                  "C1_M2_S3_8",
                  QString(),
                  {{"id-b.jpg", "C1_M2_S3_8_1", m_albumCrops.value("b.jpg"), whole},
                   {"id-c.jpg", "C1_M2_S3_8_2", m_albumCrops.value("c.jpg"), whole}}}},
                {"2.ap", {"side-2", QString(), QString(), {}}}};
    }

    // Writes the album's files and then files the album in the project under the id and name taken
    // from the same record. Tests that damage the record file afterwards still have the name known
    // to the project.
    void addAlbum(const QMap<QString, QString> &record, const PageFiles &pages)
    {
        m_fixture->writeAlbum(record, pages);
        AlbumFiling::addAlbum(*m_fixture->kit.project,
                              record.value(QStringLiteral("AlbumID")),
                              record.value(QStringLiteral("AlbumNameID")));
    }

    // Joins the order-file-dir set in SetUp with Wedding, the name makeProject gives the project.
    // Both have to change together with this path.
    QString orderFolder() const { return pathInHome(QStringLiteral("base/Wedding")); }
    QString part() const { return orderFolder() + QStringLiteral("/OrderFile_Part1.zip"); }

    // Calls run() directly, so the work is done on the test's own thread and the archive can be
    // read when this returns. The builder gets a pointer to the fixture's order, so the fixture
    // has to stay alive during the build.
    void build()
    {
        m_data = std::make_shared<OrderData>(
            test::OrderDataBuilder(m_fixture->kit.lab, m_fixture->kit.order()).build());
        auto builder = std::make_shared<BuildOrderFile>(false, m_data, nullptr, &m_fixture->kit.order());
        builder->run();
    }

    // The albums-info of the built order's document.
    pugi::xml_node albumsInfo()
    {
        // The -p option sends order.xml to standard output, so nothing has to be unpacked to disk.
        const test::OutsideToolRun unzipped
            = test::runOutsideTool(QStringLiteral("unzip"), {"-p", part(), "order.xml"});
        // A single blank is a value of its own: keep whitespace-only text.
        EXPECT_TRUE(m_document.load_string(unzipped.output.toUtf8().constData(),
                                           pugi::parse_default | pugi::parse_ws_pcdata))
            << unzipped.output.toStdString();
        // Each call parses the archive again into m_document, which destroys the previous tree.
        // Nodes kept from an earlier call must not be used after a new one.
        return m_document.document_element().child("albums-info");
    }

    std::shared_ptr<ScriptedUser> m_user;
    std::shared_ptr<test::ScriptedBuildWindows> m_windows;
    std::unique_ptr<AlbumFixture> m_fixture;
    std::shared_ptr<OrderData> m_data;
    QTemporaryDir m_originals;
    QMap<QString, qint64> m_albumCrops; // image name -> id of its album crop mask
    // Held as a member because the nodes returned by albumsInfo only point into it and would
    // dangle if the document were a local variable.
    pugi::xml_document m_document;
};

// ---- Attribute rows ---------------------------------------------------------------------------------

struct AttributeCase
{
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores.
    const char *name;
    // Chooses the kind of rows: lab 1 gets the described table, lab 6 the raw record.
    QString labId;
    // Changes to the Velmora album's record; a null value removes the key.
    QMap<QString, QString> changes;
    // Null: the partner lab's raw record rows.
    std::optional<QStringList> rows;
};

// GoogleTest finds this overload by argument lookup and prints the case by name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const AttributeCase &attributeCase, std::ostream *out)
{
    *out << attributeCase.name;
}

class AttributeRowsTest : public AlbumOrderXMLTest, public ::testing::WithParamInterface<AttributeCase>
{
};

// One body serves every case: it alters the Velmora record as the case asks, builds the order and
// compares the full list of rows. Comparing the whole list also catches rows that are extra,
// missing or out of order.
TEST_P(AttributeRowsTest, TheRowsFollowTheTableOfTheAlbumsMakerAndLab)
{
    const AttributeCase &rowsCase = GetParam();
    makeProject(albumLab(rowsCase.labId));
    const bool isCorvanholt
        = rowsCase.changes.value(QStringLiteral("AlbumCompanyID")) == QLatin1String("corvanholt");
    // The second maker's catalogue must be on disk before the album that refers to it is added and
    // the order is built.
    if (isCorvanholt)
        Builder(m_fixture->catalogueFolder()).write(corvanholtCompany());
    QMap<QString, QString> record
        = velmoraRecord(QString::fromLatin1(kAlbumId), QStringLiteral("Smith Wedding"));
    // Null and empty differ here: a null QString drops the key from the record, while an empty
    // string would be stored as a value. The case with unknown entries uses null for CoverBorderID
    // and so tests a record without that key.
    for (auto change = rowsCase.changes.cbegin(); change != rowsCase.changes.cend(); ++change) {
        if (change->isNull())
            record.remove(change.key());
        else
            record.insert(change.key(), *change);
    }
    // The sides name mats of the first maker only.
    addAlbum(record, isCorvanholt ? PageFiles() : standardPages());

    build();

    const pugi::xml_node info = albumsInfo().child("album-info");
    ASSERT_TRUE(info);
    QStringList expected;
    // A case with rows states them literally. Without rows, the expectation is worked out from the
    // record file as written to disk, giving lines such as "AlbumNameID | AlbumNameID | Smith
    // Wedding | Smith Wedding".
    if (rowsCase.rows) {
        expected = *rowsCase.rows;
    } else {
        // Every key of the record file in the record's own order, "" for an empty one.
        const QMap<QString, QString> loaded = AlbumFiling::loadAlbumPrefs(
            AlbumFiling::getAlbumRecordFile(m_fixture->albumFolder(QString::fromLatin1(kAlbumId))));
        // Pins the number of keys, because a record that failed to load would give an empty
        // expectation that an empty document could match. Adding a key to the record format means
        // changing this number.
        ASSERT_EQ(loaded.size(), 32);
        // QMap iterates in ascending key order, so the raw rows are expected sorted by key and not
        // in the order of the described table.
        for (auto entry = loaded.cbegin(); entry != loaded.cend(); ++entry)
            expected.append(
                QStringLiteral("%1 | %1 | %2 | %2").arg(entry.key(), entry->isNull() ? QString("") : *entry));
    }
    EXPECT_EQ(joinedLines(attributeRows(info)), joinedLines(expected));
}

// Precedes each line of an imprinting text: "Anna" and "Tom" on two lines give the prefix twice,
// and a missing text gives the prefix and one blank. The comparison runs on parsed text, so the
// tag must arrive as characters and not as an element.
const QString kPrefix = QStringLiteral("<br>&nbsp;&nbsp;&nbsp;");

// The second case mixes an id the catalogue lacks (Silk) with removed keys; both give a blank,
// while the colour still resolves through its own id. The Corvan Holt case keeps the Velmora ids
// for material, cover colour and border, which that maker's catalogue does not hold, so they are
// blank too. Its table also renames Insert Color to Frame Color and has liner, imprinting and
// monogram rows in place of the cover title, spine and volume rows.
INSTANTIATE_TEST_SUITE_P(
    Albums,
    AttributeRowsTest,
    ::testing::Values(
        // The maker is named by its company file, not by its folder (C1 lies in folder F).
        AttributeCase{
            "VelmoraThroughItsCatalogue",
            QStringLiteral("1"),
            {{QStringLiteral("SpineTitleID"), QStringLiteral("Smith")}},
            QStringList{attributeRow("AlbumNameID", "Album Name", "AlbumNameID", "Smith Wedding"),
                        attributeRow("AlbumCompanyID", "Album Company", "CompanyName", "Velmora"),
                        attributeRow("AlbumDesignID", "Album Design", "AlbumName", "Classic"),
                        attributeRow("AlbumSizeID", "Album Size", "SizeDescription", "Square"),
                        attributeRow("CoverMaterialID", "Cover Material", "Material", "Irish Linen"),
                        attributeRow("CoverColorID", "Cover Color", "Color", "Navy Blue"),
                        attributeRow("CoverBorderID", "Cover Border", "Name", "Gilt Edge"),
                        attributeRow("CoverImprintingColorID", "Imprinting", "Color", "Gold Foil"),
                        attributeRow("InsertColorID", "Insert Color", "Color", "Ivory"),
                        attributeRow("CoverTitleID", "Cover Title", "CoverTitleID", "Our Day"),
                        attributeRow("CoverText1ID", "Cover Text 1", "CoverText1ID", " "),
                        attributeRow("CoverText2ID", "Cover Text 2", "CoverText2ID", " "),
                        attributeRow("SpineTitleID", "Spine Title", "SpineTitleID", "Smith"),
                        attributeRow("AlbumVolumeID", "Album Volume", "AlbumVolumeID", " "),
                        attributeRow("StudioImprintsID", "Studio Imprints", "StudioImprintsID", " "),
                        attributeRow("NotesToAlbumCompanyID",
                                     "Notes To Album Company",
                                     "NotesToAlbumCompanyID",
                                     "Rush & <care>")}},
        AttributeCase{
            "UnknownCatalogueEntriesAreBlank",
            QStringLiteral("1"),
            {{QStringLiteral("CoverMaterialID"), QStringLiteral("C1_M2_S3_Silk")},
             {QStringLiteral("CoverBorderID"), QString()},
             {QStringLiteral("CoverTitleID"), QString()}},
            QStringList{attributeRow("AlbumNameID", "Album Name", "AlbumNameID", "Smith Wedding"),
                        attributeRow("AlbumCompanyID", "Album Company", "CompanyName", "Velmora"),
                        attributeRow("AlbumDesignID", "Album Design", "AlbumName", "Classic"),
                        attributeRow("AlbumSizeID", "Album Size", "SizeDescription", "Square"),
                        attributeRow("CoverMaterialID", "Cover Material", "Material", " "),
                        attributeRow("CoverColorID", "Cover Color", "Color", "Navy Blue"),
                        attributeRow("CoverBorderID", "Cover Border", "Name", " "),
                        attributeRow("CoverImprintingColorID", "Imprinting", "Color", "Gold Foil"),
                        attributeRow("InsertColorID", "Insert Color", "Color", "Ivory"),
                        attributeRow("CoverTitleID", "Cover Title", "CoverTitleID", " "),
                        attributeRow("CoverText1ID", "Cover Text 1", "CoverText1ID", " "),
                        attributeRow("CoverText2ID", "Cover Text 2", "CoverText2ID", " "),
                        attributeRow("SpineTitleID", "Spine Title", "SpineTitleID", " "),
                        attributeRow("AlbumVolumeID", "Album Volume", "AlbumVolumeID", " "),
                        attributeRow("StudioImprintsID", "Studio Imprints", "StudioImprintsID", " "),
                        attributeRow("NotesToAlbumCompanyID",
                                     "Notes To Album Company",
                                     "NotesToAlbumCompanyID",
                                     "Rush & <care>")}},
        AttributeCase{
            "CorvanholtWithFrameColourAndImprintingLines",
            QStringLiteral("1"),
            {{QStringLiteral("AlbumCompanyID"), QStringLiteral("corvanholt")},
             {QStringLiteral("AlbumDirectory"), QStringLiteral("corvanholt")},
             {QStringLiteral("AlbumDesignID"), QStringLiteral("corvanholt_M1")},
             {QStringLiteral("AlbumSizeID"), QStringLiteral("corvanholt_M1_S1")},
             {QStringLiteral("CoverImprintingColorID"), QStringLiteral("corvanholt_M1_S1_Silver")},
             {QStringLiteral("InsertColorID"), QStringLiteral("corvanholt_M1_S1_Black")},
             {QStringLiteral("album-liner-color"), QStringLiteral("corvanholt_M1_S1_Cream")},
             {QStringLiteral("cover-imprinting-type"), QStringLiteral("Script")},
             {QStringLiteral("studio-logo"), QStringLiteral("Yes")},
             {QStringLiteral("imprinting-one"), QStringLiteral("Anna\nTom")},
             {QStringLiteral("monogram"), QStringLiteral("A&T")},
             {QStringLiteral("coat"), QStringLiteral("Matte")}},
            QStringList{
                attributeRow("AlbumNameID", "Album Name", "AlbumNameID", "Smith Wedding"),
                attributeRow("AlbumCompanyID", "Album Company", "CompanyName", "Corvan Holt"),
                attributeRow("AlbumDesignID", "Album Design", "AlbumName", "Heirloom"),
                attributeRow("AlbumSizeID", "Album Size", "SizeDescription", "12x12"),
                attributeRow("CoverMaterialID", "Cover Material", "Material", " "),
                attributeRow("CoverColorID", "Cover Color", "Color", " "),
                attributeRow("CoverBorderID", "Cover Border", "Name", " "),
                attributeRow("CoverImprintingColorID", "Imprinting", "Color", "Silver Foil"),
                attributeRow("InsertColorID", "Frame Color", "Color", "Black"),
                attributeRow("album-liner-color", "Liner Color", "Color", "Cream"),
                attributeRow("cover-imprinting-type", "Imprinting Style", "cover-imprinting-type", "Script"),
                attributeRow("cover-imprinting-color", "Imprinting Color", "cover-imprinting-color", " "),
                attributeRow("studio-logo", "Studio Imprint", "studio-logo", "Yes"),
                attributeRow("imprinting-one",
                             "Lower Right Imprinting",
                             "imprinting-one",
                             kPrefix + "Anna" + kPrefix + "Tom"),
                attributeRow("imprinting-two", "Center Imprinting", "imprinting-two", kPrefix + " "),
                attributeRow("monogram-size", "Monogram Size", "monogram-size", " "),
                attributeRow("monogram", "Monogram", "monogram", "A&T"),
                attributeRow("slip-case", "Slip Case", "slip-case", " "),
                attributeRow("coat", "Coating", "coat", "Matte"),
                attributeRow("NotesToAlbumCompanyID",
                             "Notes To Album Company",
                             "NotesToAlbumCompanyID",
                             "Rush & <care>")}},
        AttributeCase{"PartnerLabGetsTheRawRecord", QStringLiteral("6"), {}, std::nullopt}),
    [](const ::testing::TestParamInfo<AttributeCase> &row) { return std::string(row.param.name); });

// ---- Pages and openings -------------------------------------------------------------------------------

TEST_F(AlbumOrderXMLTest, EachSideIsAPageWithItsFilledOpeningsAtTheirCorrelatedPrintSizes)
{
    makeProject();
    PageFiles files = standardPages();
    // Both halves of the panorama show the same image with the same crop mask, so one string
    // serves for two expected rows.
    const QString panoramaCrop = QString::number(m_albumCrops.value("a.jpg"));
    // A panorama starts a spread: side 3 is blank, the panorama takes sides 4 and 5.
    files.push_back({"3.ap", {"side-3", QString(), QString(), {}}});
    // Each half names the other as its opposite side, and both use mat 9, the catalogue's panorama
    // mat. The pair is written after blank side 3 so that it falls on sides 4 and 5.
    for (const auto &[name, mat, opposite] :
         {std::tuple{"4.ap", "pano-a", "pano-b"}, std::tuple{"5.ap", "pano-b", "pano-a"}})
        files.push_back({name,
                         {mat,
                          "C1_M2_S3_9",
                          opposite,
                          {{"id-a.jpg", "C1_M2_S3_9_1", m_albumCrops.value("a.jpg"), QRectF(0, 0, 1, 1)}}}});
    addAlbum(velmoraRecord(QString::fromLatin1(kAlbumId), QStringLiteral("Smith Wedding")), files);

    build();

    const pugi::xml_node info = albumsInfo().child("album-info");
    QStringList pages;
    // Flattens the pages into one list, a line for the page followed by an indented line for each
    // opening, so that a wrong order or an opening under the wrong page shows in the comparison.
    for (const pugi::xml_node &page : info.children("album-page")) {
        pages.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(childText(page, "id"),
                              childText(page, "panorama"),
                              childText(page, "sequence"),
                              childText(page, "description")));
        // Size description and id are separate fields. The 12x8 opening must give "8x12 Lustre"
        // and 812, matched with the sides swapped, while the 5x7 print has the same text for both.
        for (const pugi::xml_node &image : page.children("album-page-image"))
            pages.append(QStringLiteral("  %1 | %2 | %3 | %4 | %5")
                             .arg(childText(image, "image-name"),
                                  childText(image, "image-size-description"),
                                  childText(image, "image-size-id"),
                                  childText(image, "image-pos"),
                                  childText(image, "crop-mask-id")));
    }
    // The cover (sequence 0) has no page; the openings come in the side's key order (descending); the
    // 12x8 opening is the lab's 8x12 turned.
    EXPECT_EQ(joinedLines(pages),
              joinedLines({QStringLiteral("side-1 false 1 side-1"),
                           QStringLiteral("  c.jpg | 8x12 Lustre | 812 | C1_M2_S3_8_2 | ")
                               + QString::number(m_albumCrops.value("c.jpg")),
                           QStringLiteral("  b.jpg | 5x7 | 5x7 | C1_M2_S3_8_1 | ")
                               + QString::number(m_albumCrops.value("b.jpg")),
                           QStringLiteral("side-2 false 2 side-2"),
                           QStringLiteral("side-3 false 3 side-3"),
                           QStringLiteral("pano-a true 4 pano-a"),
                           QStringLiteral("  a.jpg | 8x10 | 8x10 | C1_M2_S3_9_1 | ") + panoramaCrop,
                           QStringLiteral("pano-b true 5 pano-b"),
                           QStringLiteral("  a.jpg | 8x10 | 8x10 | C1_M2_S3_9_1 | ") + panoramaCrop}));
}

TEST_F(AlbumOrderXMLTest, AnOpeningWhoseStoredSizeTheLabNoLongerSellsKeepsThatSizeAndIsLogged)
{
    makeProject();
    const QMap<QString, QString> record
        = velmoraRecord(QString::fromLatin1(kAlbumId), QStringLiteral("Smith Wedding"));
    // Uses mat 7 because no rule gives a print size for its 4x5 opening, which leaves the size
    // stored for the album as the one to use.
    addAlbum(record,
             {{"1.ap",
               {"side-1",
                "C1_M2_S3_7",
                QString(),
                {{"id-b.jpg", "C1_M2_S3_7_1", m_albumCrops.value("b.jpg"), QRectF(0, 0, 1, 1)}}}}});
    // The key is the side's id followed directly by the opening's id, "side-1" and "C1_M2_S3_7_1",
    // with no separator. The stored size 11x14 stands for a choice made earlier that the lab no
    // longer offers.
    AlbumFiling::saveUnCorrelatedOrders({{QStringLiteral("side-1C1_M2_S3_7_1"), QStringLiteral("11x14")}},
                                        m_fixture->albumFolder() + QStringLiteral("/UncorrelatedOrders.uo"));

    std::string log;
    {
        // The capture lives only in this block, so the text holds what was logged during the build
        // and nothing from the set-up or the checks.
        test::LogCapture capture;
        build();
        log = capture.text();
    }

    const pugi::xml_node image
        = albumsInfo().child("album-info").child("album-page").child("album-page-image");
    EXPECT_EQ(childText(image, "image-name"), "b.jpg");
    // With no lab print to take them from, description and id both fall back to the stored text,
    // so the opening stays in the document.
    EXPECT_EQ(childText(image, "image-size-description"), "11x14");
    EXPECT_EQ(childText(image, "image-size-id"), "11x14");
    // The message is compared word for word, line breaks included, so rewording it in the builder
    // breaks this test.
    EXPECT_NE(
        log.find("It appears as though there was a correlation used in an album and that correlation is "
                 "no longer available.\n"
                 "OR the lab changed the width and height dimension of a print size and released a catalog "
                 "updates.\n"
                 " the key that could not be foudn is 11x14\n"),
        std::string::npos)
        << log;
}

// The album of order 2 is placed between two that belong to the order being built. This shows that
// it is skipped without ending the loop early or disturbing the order of the rest.
TEST_F(AlbumOrderXMLTest, OnlyTheAlbumsOfTheOrderBeingBuiltAreInItsDocument)
{
    makeProject();
    addAlbum(velmoraRecord(QStringLiteral("1700000000001"), QStringLiteral("First")), standardPages());
    QMap<QString, QString> other
        = velmoraRecord(QStringLiteral("1700000000002"), QStringLiteral("Other Order"));
    other.insert(QStringLiteral("OrderNumber"), QStringLiteral("2"));
    addAlbum(other, standardPages());
    addAlbum(velmoraRecord(QStringLiteral("1700000000003"), QStringLiteral("Third")), standardPages());

    build();

    QStringList names;
    const pugi::xml_node albums = albumsInfo();
    EXPECT_EQ(childText(albums, "album-version"), "1.0");
    // The first attribute row of an album is its name, so looking at the first child is enough to
    // identify the album.
    for (const pugi::xml_node &info : albums.children("album-info"))
        names.append(childText(info.child("album-attribute"), "value-description"));
    EXPECT_EQ(joinedLines(names), joinedLines({"First", "Third"}));
}

// ---- An album whose record cannot be read -------------------------------------------------------------

struct UnreadableCase
{
    // Used as the test's name suffix, so it has to be unique and free of spaces and punctuation.
    const char *name;
    int option; // 0 "Yes", 1 "No", -1 closed
    // True if the archive is expected to be written, without the broken album; false if the build
    // has to stop and leave no archive.
    bool built;
};

class UnreadableRecordTest : public AlbumOrderXMLTest, public ::testing::WithParamInterface<UnreadableCase>
{
};

// Covers each way to answer the question about a broken album. Yes, and closing the question,
// carry on with the remaining albums; No ends the whole build.
TEST_P(UnreadableRecordTest, TheQuestionLeavesTheAlbumOutOrStopsTheBuild)
{
    makeProject();
    // The album is first filed normally and its record file overwritten afterwards. The question
    // can still show the name Broken because the project holds it apart from the record.
    addAlbum(velmoraRecord(QStringLiteral("1700000000001"), QStringLiteral("Broken")), standardPages());
    AlbumFixture::write(m_fixture->albumFolder(QStringLiteral("1700000000001"))
                            + QStringLiteral("/1700000000001.album"),
                        "not a record");
    addAlbum(velmoraRecord(QStringLiteral("1700000000002"), QStringLiteral("Good")), standardPages());
    // The reply has to be scripted before the build, which asks its question while running.
    m_user->answer(QStringLiteral("Album Data Error"),
                   ScriptedUser::Reply{GetParam().option, false, QString()});

    build();

    const std::vector<ScriptedUser::Shown> asked = m_user->shownTitled(QStringLiteral("Album Data Error"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().message.text,
              "An error occured while loading data from album: Broken.\n"
              "Continue making this order without attempting to add this album?");
    // The order of the buttons gives the option numbers their meaning: 0 is Yes and 1 is No.
    EXPECT_EQ(asked.front().buttons, (QStringList{"Yes", "No"}));
    const QString outcome = GetParam().built ? QStringLiteral("Order Created Successfully")
                                             : QStringLiteral("Could Not Create Order!");
    // Waits for the closing message, as it may be shown only after build() has returned. The
    // checks on the failure message and the archive are meaningful only once the outcome is known.
    EXPECT_TRUE(test::waitUntil([&] { return !m_user->shownTitled(outcome).empty(); }))
        << outcome.toStdString();
    EXPECT_EQ(m_user->shownTitled(QStringLiteral("Could Not Create Order!")).size(),
              GetParam().built ? 0u : 1u);
    EXPECT_EQ(QFileInfo::exists(part()), GetParam().built);
    // Without an archive there is no document to parse, so the album names are compared only if
    // one was built.
    if (GetParam().built) {
        QStringList names;
        for (const pugi::xml_node &info : albumsInfo().children("album-info"))
            names.append(childText(info.child("album-attribute"), "value-description"));
        EXPECT_EQ(joinedLines(names), joinedLines({"Good"}));
    }
}

// Closed is expected to behave as Yes does: the album is left out and the order is still made.
INSTANTIATE_TEST_SUITE_P(Answers,
                         UnreadableRecordTest,
                         ::testing::Values(UnreadableCase{"Yes", 0, true},
                                           UnreadableCase{"Closed", -1, true},
                                           UnreadableCase{"No", 1, false}),
                         [](const ::testing::TestParamInfo<UnreadableCase> &row) {
                             return std::string(row.param.name);
                         });

// ---- Page previews -----------------------------------------------------------------------------------

TEST_F(AlbumOrderXMLTest, ALabThatWantsPreviewsGetsEveryPageAt700PixelsInTheAlbumsFolder)
{
    makeProject(albumLab(QStringLiteral("1"), true));
    // The two names test how folder names are made. "Smith: Wedding?" loses the characters that
    // are not allowed in file names and becomes "Smith Wedding"; "..", which would point to the
    // parent folder, is replaced by "Album2".
    addAlbum(velmoraRecord(QStringLiteral("1700000000001"), QStringLiteral("Smith: Wedding?")),
             standardPages());
    addAlbum(velmoraRecord(QStringLiteral("1700000000002"), QStringLiteral("..")), standardPages());

    build();

    QTemporaryDir out;
    // The previews sit in an archive inside the order archive, so the outer one is unpacked first
    // and the inner one is then listed by itself.
    ASSERT_EQ(test::runOutsideTool(QStringLiteral("unzip"),
                                   {"-q", part(), "AdditionalOrderDetails.zip", "-d", out.path()})
                  .exitCode,
              0);
    const QString archive = out.filePath(QStringLiteral("AdditionalOrderDetails.zip"));
    const test::OutsideToolRun listing = test::runOutsideTool(QStringLiteral("zipinfo"), {"-1", archive});
    QStringList files = listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Folder entries end in a slash and are dropped, and the rest is sorted, so the check depends
    // only on which files exist and not on how the archive was written.
    files.removeIf([](const QString &entry) { return entry.endsWith(QLatin1Char('/')); });
    files.sort();
    // The cover and side 1; the blank side 2 is a trailing side without a layout.
    EXPECT_EQ(
        joinedLines(files),
        joinedLines(
            {"Album2/mat0.jpg", "Album2/mat1.jpg", "Smith Wedding/mat0.jpg", "Smith Wedding/mat1.jpg"}));
    ASSERT_EQ(test::runOutsideTool(QStringLiteral("unzip"), {"-q", archive, "-d", out.path()}).exitCode, 0);
    const test::OutsideToolRun identified = test::runOutsideTool(
        QStringLiteral("identify"),
        {"-format", "%m %w %h %Q", out.filePath(QStringLiteral("Smith Wedding/mat0.jpg"))});
    // The format string prints file type, width, height and quality, so this expects a JPEG of 700
    // by 700 pixels at quality 90. Both sides are equal because the album size is square.
    EXPECT_EQ(identified.output.trimmed(), "JPEG 700 700 90");
    // The progress text ends in the number of albums, two in this test.
    EXPECT_TRUE(m_windows->progressTexts().contains(QStringLiteral("Copying Album Data /2")));
}

// The counterpart of the preview test: the same kind of album, but a lab that does not ask for
// previews.
TEST_F(AlbumOrderXMLTest, ALabWithoutPreviewsGetsNoAdditionalDetails)
{
    makeProject(albumLab(QStringLiteral("1"), false));
    addAlbum(velmoraRecord(QString::fromLatin1(kAlbumId), QStringLiteral("Smith Wedding")), standardPages());

    build();

    // The full listing is compared, so the nested details archive must be absent. The album images
    // b.jpg and c.jpg are not there either; only the printed a.jpg is packed.
    const test::OutsideToolRun listing = test::runOutsideTool(QStringLiteral("zipinfo"), {"-1", part()});
    EXPECT_EQ(joinedLines(listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)),
              joinedLines({"a.jpg", "order.xml"}));
    // Leaving out the previews must not leave out the album's description in order.xml.
    EXPECT_TRUE(albumsInfo().child("album-info"));
}

// Repeats the broken album and the previews with the build on a thread of its own, where questions
// and progress windows have to be passed to the GUI thread.
TEST_F(AlbumOrderXMLTest, OnItsOwnThreadTheBuildAsksOnTheGuiThreadAndStillRendersThePreviews)
{
    makeProject(albumLab(QStringLiteral("1"), true));
    addAlbum(velmoraRecord(QStringLiteral("1700000000001"), QStringLiteral("Broken")), standardPages());
    AlbumFixture::write(m_fixture->albumFolder(QStringLiteral("1700000000001"))
                            + QStringLiteral("/1700000000001.album"),
                        "not a record");
    addAlbum(velmoraRecord(QStringLiteral("1700000000002"), QStringLiteral("Good")), standardPages());
    m_data = std::make_shared<OrderData>(
        test::OrderDataBuilder(m_fixture->kit.lab, m_fixture->kit.order()).build());
    // Made here and not through build(), which would run the work on the test's thread.
    auto builder = std::make_shared<BuildOrderFile>(false, m_data, nullptr, &m_fixture->kit.order());
    // Has to exist before the thread starts so that warnings from the whole build are counted.
    const test::QtThreadWarnings warnings;

    builder->start();

    // The test's thread is the GUI thread that the build needs for its question. Calling get()
    // first would block it, so the test waits for the success message, for up to 20 seconds, and
    // only then collects the builder.
    ASSERT_TRUE(test::waitUntil(
        [&] { return !m_user->shownTitled(QStringLiteral("Order Created Successfully")).empty(); }, 20000));
    builder->get();
    // No reply to this question is scripted in this test. It must be asked exactly once, and the
    // order must still be completed.
    EXPECT_EQ(m_user->shownTitled(QStringLiteral("Album Data Error")).size(), 1u);
    EXPECT_EQ(m_windows->callsOffGuiThread(), 0);
    EXPECT_EQ(warnings.seen(), 0);
    // The details archive shows that the previews of the good album were rendered although the
    // build ran off the GUI thread.
    const test::OutsideToolRun listing = test::runOutsideTool(QStringLiteral("zipinfo"), {"-1", part()});
    EXPECT_TRUE(listing.output.contains(QStringLiteral("AdditionalOrderDetails.zip")))
        << listing.output.toStdString();
}

} // namespace
} // namespace orvella
