/*
 * Writes small lab.zip archives into a temporary home folder and checks the portfolio catalogue
 * that is read back from them. Each test hands readCatalogue() the folio XML and, where it needs
 * them, sheet and cover archives. That helper builds a CatalogManager on the file and a
 * SystemCatalog on the manager, and the test then queries the FolioProofCatalog the latter holds.
 * Refused entries are reported on std::cerr during reading, so a test that checks those messages
 * must create its LogCapture before calling readCatalogue().
 */
#include "proofing/FolioProofCatalog.h"

#include "base/ArchiveBudget.h"
#include "proofing/CatalogException.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioTemplate.h"
#include "proofing/SystemCatalog.h"

#include "support/LabArchiveFixture.h"
#include "support/LogCapture.h"
#include "support/ProcessCost.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::LabArchiveFixture;

// The type attributes are masks of product types: 3 is 1 + 2 and covers both, while 2 covers
// product type 2 alone. Option 12 has no text on purpose, to show that such an option is dropped.
// The two top-level elements are siblings, so the text has to be placed inside a portfolio element
// before it is a document.
const QByteArray folioCatalogTestServices
    = "<portfolio-services>"
      "<portfolio-service type=\"3\" group=\"Coating\">"
      "<service-option id=\"11\" seq=\"1\">Lustre</service-option>"
      "<service-option id=\"12\" seq=\"2\"></service-option>"
      "<service-option id=\"13\" seq=\"3\">Gloss</service-option>"
      "</portfolio-service>"
      "<portfolio-service type=\"2\" group=\"Box\"><service-option id=\"21\" seq=\"1\">Linen</service-option>"
      "</portfolio-service>"
      "</portfolio-services>"
      "<portfolio-optionals><proof-borders type=\"1\"/><proof-captions type=\"3\"/></portfolio-optionals>";

class FolioProofCatalogTest : public test::TempHomeTest
{
protected:
    // Writes lab.zip and reads its system catalogue.
    void readCatalogue(const QByteArray &folio,
                       const std::vector<LabArchiveFixture::Template> &templates = {})
    {
        const QString path = pathInHome(QStringLiteral("install/lab.zip"));
        QDir().mkpath(QFileInfo(path).path());
        // A failed ASSERT here returns from this helper and not from the test that called it, so
        // the calling test still runs on with whatever the members hold.
        ASSERT_TRUE(test::writeArchive(path, LabArchiveFixture::labZip(folio, QByteArray(), templates)));
        manager = std::make_unique<CatalogManager>(path);
        // The catalogue is built on a reference to the manager, so the manager has to be created
        // first.
        catalog = std::make_unique<SystemCatalog>(*manager);
        ASSERT_TRUE(catalog->initCatalog());
    }

    // Builds a template archive of 8 by 10 with one full-page background tinted (10, 20, 30) and
    // two image layers, which gives a span of 2. Without the thumb picture the archive is one that
    // the catalogue refuses to load. The frame picture sits in an images folder so that extraction
    // can be seen to drop the folder.
    static QByteArray sheet(bool withThumb = true)
    {
        return LabArchiveFixture::templateArchive(
            LabArchiveFixture::templateXml(
                8.0, 10.0, {{1.0, 1.0, false, 10, 20, 30}, {0.4, 0.4, true}, {0.4, 0.4, true}}),
            withThumb,
            {test::storedZipEntry("images/frame.png", "png")});
    }

    // Declared before the catalogue that refers to it, so that it is destroyed after it.
    std::unique_ptr<CatalogManager> manager;
    std::unique_ptr<SystemCatalog> catalog;
};

TEST_F(FolioProofCatalogTest, ThePortfolioKindSetsEitherTheImageQualityOrTheOrderTransform)
{
    // Both documents carry both attributes, so the difference in the results can come from the
    // portfolio type alone.
    readCatalogue("<portfolio type=\"produced\" image-quality=\"300\" order-transform=\"xsl-2\"/>");
    ASSERT_TRUE(catalog->hasFolioCatalog());
    EXPECT_EQ(catalog->getFolioCatalog()->getPortfolioKind(), FolioProofCatalog::PRODUCED);
    EXPECT_FALSE(catalog->getFolioCatalog()->getImageQuality());
    EXPECT_EQ(catalog->getFolioCatalog()->getOrderTransform(), QStringLiteral("xsl-2"));

    // A second call replaces the manager and the catalogue, so pointers taken from the first
    // catalogue must not be used after it.
    readCatalogue("<portfolio type=\"rendered\" image-quality=\"300\" order-transform=\"xsl-2\"/>");
    EXPECT_EQ(catalog->getFolioCatalog()->getPortfolioKind(), FolioProofCatalog::RENDERED);
    EXPECT_EQ(catalog->getFolioCatalog()->getImageQuality(), 300);
    EXPECT_TRUE(catalog->getFolioCatalog()->getOrderTransform().isNull());
}

TEST_F(FolioProofCatalogTest, ServicesAreOfferedForTheProductTypesOfTheirMask)
{
    readCatalogue("<portfolio type=\"rendered\" image-quality=\"200\">" + folioCatalogTestServices
                  + "</portfolio>");
    const FolioProofCatalog &folio = *catalog->getFolioCatalog();
    ASSERT_EQ(folio.getServices().size(), 2u);
    const FolioProofCatalog::FolioServiceList &coating = folio.getServices()[0];
    EXPECT_TRUE(coating.hasProductSupport(1));
    EXPECT_TRUE(coating.hasProductSupport(2));
    EXPECT_FALSE(folio.getServices()[1].hasProductSupport(1));
    EXPECT_TRUE(folio.getServices()[1].hasProductSupport(2));
    // Three options are listed, but the one without text is left out, so Gloss moves up to index 1
    // while keeping its own id 13 and seq 3.
    ASSERT_EQ(coating.options.size(), 2u);
    EXPECT_EQ(coating.options[1].text, QStringLiteral("Gloss"));
    EXPECT_EQ(coating.options[1].id, QStringLiteral("13"));
    EXPECT_EQ(coating.options[1].seq, QStringLiteral("3"));
    // An option carries the group name of the service element around it.
    EXPECT_EQ(coating.options[1].group, QStringLiteral("Coating"));
    EXPECT_TRUE(folio.hasBordersSupport(1));
    EXPECT_FALSE(folio.hasBordersSupport(2));
    EXPECT_TRUE(folio.hasImageCaptionSupport(2));
    // The captions mask 3 switches on image captions but not group captions, so the two are
    // answered separately.
    EXPECT_FALSE(folio.hasGroupCaptionSupport(1));
}

TEST_F(FolioProofCatalogTest, AProductTypeWithoutIdentifierIsReportedAndLeftOut)
{
    const test::LogCapture errors(std::cerr);
    readCatalogue(
        "<portfolio type=\"rendered\"><product-set><product-type name=\"Lost\"/>"
        "<product-type iden=\"2\"/><product-type iden=\"1\" name=\"Portfolio\"/></product-set></portfolio>");
    const FolioProofCatalog &folio = *catalog->getFolioCatalog();
    ASSERT_EQ(folio.getProductTypes().size(), 2u);
    // The types keep the order of the document, so 2 stands before 1.
    EXPECT_EQ(folio.getProductTypes()[0].getIden(), 2);
    // A missing name compares equal to an empty text; QString treats null and empty as equal here,
    // so the check does not tell them apart.
    EXPECT_EQ(folio.getProductTypes()[0].getName(), QStringLiteral(""));
    EXPECT_EQ(folio.getProductType(1)->getName(), QStringLiteral("Portfolio"));
    // An identifier that is not listed gives an empty answer and no failure.
    EXPECT_FALSE(folio.getProductType(3));
    EXPECT_NE(errors.text().find("Product Type Identifier cannot be null"), std::string::npos)
        << errors.text();
}

TEST_F(FolioProofCatalogTest, TemplatesComeFromTheirSheetAndCoverArchives)
{
    const test::LogCapture errors(std::cerr);
    // The four entries cover the ways a template can turn out: T1 has a sheet without a thumb
    // picture, T2 is complete, T3 has a cover archive although its entry says no cover, and T4 has
    // no archive.
    readCatalogue(
        "<portfolio type=\"rendered\"><product-set><product-type iden=\"1\" "
        "name=\"Portfolio\"/></product-set>"
        "<portfolio-templates>"
        "<portfolio-template type=\"1\" productid=\"p1\" file=\"T1\" size=\"8x10\" cover=\"yes\"/>"
        "<portfolio-template type=\"1\" productid=\"p2\" file=\"T2\" size=\"8x10\" cover=\"yes\">Classic"
        "</portfolio-template>"
        "<portfolio-template type=\"1\" productid=\"p3\" file=\"T3\" size=\"5x7\" cover=\"no\">Plain"
        "</portfolio-template>"
        "<portfolio-template type=\"1\" productid=\"p4\" file=\"T4\" size=\"5x7\">No "
        "sheet</portfolio-template>"
        "</portfolio-templates></portfolio>",
        {{"T1", sheet(false), {}}, {"T2", sheet(), sheet()}, {"T3", sheet(), sheet()}});
    const FolioProofCatalog &folio = *catalog->getFolioCatalog();
    ASSERT_EQ(folio.getTemplates().size(), 2u);
    EXPECT_NE(errors.text().find("Folio-Template Load Failure: T1\n"), std::string::npos) << errors.text();
    EXPECT_NE(errors.text().find("Folio-Template Load Failure: T4\n"), std::string::npos) << errors.text();

    // The refused T1 leaves no gap, so index 0 is T2 with product id p2.
    const FolioTemplate &classic = *folio.getTemplates()[0];
    EXPECT_EQ(classic.toString(), QStringLiteral("Classic"));
    EXPECT_EQ(classic.getProductId(), QStringLiteral("p2"));
    EXPECT_EQ(classic.getProductType()->getIden(), 1);
    EXPECT_EQ(classic.getSpan()->span(), 2);
    // The size takes its name from the entry's size attribute and its measures from the sheet's
    // XML.
    EXPECT_EQ(*classic.getSize(), ProductSize(QStringLiteral("8x10"), 8.0, 10.0));
    EXPECT_EQ(classic.getTint(), QColor(10, 20, 30));
    EXPECT_TRUE(classic.hasCover());
    EXPECT_FALSE(classic.getSheetPicture().isNull());
    EXPECT_FALSE(classic.getCoverPicture().isNull());

    const FolioTemplate &plain = *folio.getTemplates()[1];
    // hasCover() follows the entry's cover attribute, whereas the cover picture depends on the
    // archive, so T3 has a picture and yet no cover.
    EXPECT_FALSE(plain.hasCover());
    EXPECT_FALSE(plain.getCoverPicture().isNull());
}

TEST_F(FolioProofCatalogTest, AHundredThousandEntriesAreReadUpToTheBoundInLittleMemory)
{
    // 100,000 entries over four template archives: about 5 MB of document.
    QByteArray folio = "<portfolio type=\"rendered\"><product-set><product-type iden=\"1\" name=\"P\"/>"
                       "</product-set><portfolio-templates>";
    // The files repeat T0, T1, T2, T3, so an entry's index modulo 4 tells which archive it uses.
    for (int n = 0; n < 100000; ++n)
        folio += "<portfolio-template type=\"1\" file=\"T" + QByteArray::number(n % 4) + "\" size=\"8x10\"/>";
    folio += "</portfolio-templates></portfolio>";
    // The document must stay under the byte limit, or it would not be the limit on templates that
    // this test reaches.
    ASSERT_LT(folio.size(), ArchiveBudget::kMaxDocumentBytes);
    const test::LogCapture errors(std::cerr);

    // Created once the big document text exists, so that building the text is not counted as a
    // cost of reading.
    const test::ProcessCost cost;
    readCatalogue(folio, {{"T0", sheet(), sheet()}, {"T1", sheet(), sheet()}, {"T2", sheet(), {}}, {"T3", sheet(), {}}});

    EXPECT_LT(cost.peakMemoryGrowth(), 300 * 1000 * 1000);
    const FolioProofCatalog &read = *catalog->getFolioCatalog();
    // Of the 100,000 entries the first 10,000 are kept, and the catalogue stays usable instead of
    // being refused as a whole.
    ASSERT_EQ(read.getTemplates().size(), std::size_t(FolioProofCatalog::kMaxTemplates));
    EXPECT_NE(errors.text().find("folio_catalog.xml (it lists more than the 10000 portfolio templates allowed; "
                                 "those after are left out)"),
              std::string::npos)
        << errors.text().substr(0, 2000);
    EXPECT_EQ(errors.text().find("Folio-Template Load Failure"), std::string::npos) << errors.text().substr(0, 2000);
    // The pictures come when asked, the archive closed meanwhile.
    for (const std::size_t index : {std::size_t(0), std::size_t(2), std::size_t(9999)}) {
        // Index 0 uses T0, index 2 uses T2, and the last kept index 9999 uses T3, since 9999 % 4
        // is 3.
        const FolioTemplate &each = *read.getTemplates()[index];
        EXPECT_FALSE(each.getSheetPicture().isNull()) << index;
        // T0 and T1 come with a cover archive, T2 and T3 without one, so the picture is null for
        // the remainders 2 and 3.
        EXPECT_EQ(each.getCoverPicture().isNull(), index % 4 >= 2) << index;
    }
    EXPECT_FALSE(manager->isOpen());
}

TEST_F(FolioProofCatalogTest, ATemplateIsExtractedForTheDesigner)
{
    // The catalogue lists no templates at all: extraction finds them by file name in the archive
    // and does not need an entry.
    readCatalogue("<portfolio type=\"rendered\"/>", {{"T2", sheet(), sheet()}, {"T3", sheet(), {}}});
    FolioProofCatalog &folio = *catalog->getFolioCatalog();
    // A leftover from an earlier extraction, which must be gone from the exact listing below.
    writeFile(QStringLiteral("work/sheet/stale.txt"), "old");
    const QString sheetXml
        = folio.copyFolioTemplateSheet(pathInHome(QStringLiteral("work/sheet")), QStringLiteral("T2"));
    EXPECT_EQ(sheetXml, pathInHome(QStringLiteral("work/sheet/template.xml")));
    EXPECT_EQ(
        QDir(pathInHome(QStringLiteral("work/sheet"))).entryList(QDir::Files, QDir::Name),
        QStringList(
            {QStringLiteral("frame.png"), QStringLiteral("template.xml"), QStringLiteral("thumb.jpg")}));
    const QString coverXml
        = folio.copyFolioTemplateCover(pathInHome(QStringLiteral("work/cover")), QStringLiteral("T3"));
    EXPECT_EQ(coverXml, pathInHome(QStringLiteral("work/cover/template.xml")));
    // T3 has no cover, yet the path is returned as if it had one, so a caller has to check that
    // the file exists.
    EXPECT_FALSE(QFileInfo::exists(coverXml));

    const QString templates
        = folio.loadFolioTemplate(QStringLiteral("T2"), pathInHome(QStringLiteral("layout")));
    EXPECT_EQ(templates, pathInHome(QStringLiteral("layout/Templates")));
    EXPECT_TRUE(QFileInfo(templates + QStringLiteral("/sheet/template.xml")).isFile());
    EXPECT_TRUE(QFileInfo(templates + QStringLiteral("/cover/thumb.jpg")).isFile());
    EXPECT_FALSE(manager->isOpen());
    // A name with no archive gives a null text, unlike an archive that cannot be opened, which
    // throws below.
    EXPECT_TRUE(folio.loadFolioTemplate(QStringLiteral("T9"), pathInHome(QStringLiteral("layout"))).isNull());

    ASSERT_TRUE(QFile::remove(manager->getArchivePath()));
    try {
        folio.copyFolioTemplateSheet(pathInHome(QStringLiteral("work/sheet")), QStringLiteral("T2"));
        FAIL() << "no failure";
    } catch (const CatalogException &failure) {
        EXPECT_EQ(failure.getMessage(), QStringLiteral("Folio Catalog [T2] inaccesible"));
    }
}

TEST_F(FolioProofCatalogTest, AMalformedCatalogueLeavesNoPortfolioCatalogue)
{
    const test::LogCapture errors(std::cerr);
    // The elements are left open. readCatalogue() still expects initCatalog() to succeed, so a
    // broken folio document costs the portfolio part and not the whole system catalogue.
    readCatalogue("<portfolio type=\"rendered\"><product-set>");
    EXPECT_FALSE(catalog->hasFolioCatalog());
    EXPECT_EQ(catalog->getFolioCatalog(), nullptr);
    EXPECT_NE(errors.text().find("folio_catalog.xml"), std::string::npos) << errors.text();
}

} // namespace
} // namespace orvella
