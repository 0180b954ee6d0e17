// The demo lab's lab.zip as the build makes it beside the program: both proofing catalogues read,
// and each portfolio template extracts into a canvas of its page size and image areas.

#include "proofing/SystemCatalog.h"

#include "canvas/DigitalCanvas.h"
#include "proofing/BasicProofCatalog.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/FolioTemplate.h"

#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Each test opens the archive afresh: a CatalogManager for the zip file, and on it a SystemCatalog
// whose initCatalog() has to succeed before either proofing catalogue is asked for. The archive
// must lie in the folder of the test program, or SetUp stops at the exists() check and the test
// body is skipped.
class DemoLabCatalogueTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // applicationDirPath() needs a living QCoreApplication, so the test program must have
        // created one before the tests run.
        m_manager = std::make_unique<CatalogManager>(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lab.zip")));
        ASSERT_TRUE(m_manager->exists()) << m_manager->getArchivePath().toStdString();
        m_catalog = std::make_unique<SystemCatalog>(*m_manager);
        ASSERT_TRUE(m_catalog->initCatalog());
    }

    void TearDown() override
    {
        // The catalogue was built on the manager, so it goes first. Both resets also work on null
        // pointers, which matters when SetUp stopped early, since TearDown still runs.
        m_catalog.reset();
        m_manager.reset();
        TempHomeTest::TearDown();
    }

    std::unique_ptr<CatalogManager> m_manager;
    std::unique_ptr<SystemCatalog> m_catalog;
};

TEST_F(DemoLabCatalogueTest, ThePortfolioCatalogueOffersTwoStylesTheirSheetsAndServices)
{
    ASSERT_TRUE(m_catalog->hasFolioCatalog());
    const FolioProofCatalog &folio = *m_catalog->getFolioCatalog();
    // The lists are flattened into strings so that one comparison covers content and order, and a
    // mismatch prints both lists in full.
    QStringList types;
    for (const ProductType &type : folio.getProductTypes())
        types << QString::number(type.getIden()) + QLatin1Char(' ') + type.getName();
    EXPECT_EQ(types, (QStringList{"1 Proof Portfolio", "2 Individual Proofs"}));
    EXPECT_EQ(folio.getImageQuality(), 250);

    // file: type, size, images a sheet, cover
    QStringList templates;
    for (const std::shared_ptr<FolioTemplate> &sheet : folio.getTemplates()) {
        templates << sheet->getFile() + QLatin1Char(':') + QString::number(sheet->getProductType()->getIden())
                         + QLatin1Char(' ') + sheet->getSize()->getSize() + QLatin1Char(' ')
                         + QString::number(sheet->getSpan()->span()) + (sheet->hasCover() ? " cover" : "");
        EXPECT_FALSE(sheet->getSheetPicture().isNull()) << sheet->getFile().toStdString();
        // Checks both directions: a template with a cover must have a cover picture, and one
        // without, such as Contact20, must not.
        EXPECT_EQ(sheet->getCoverPicture().isNull(), !sheet->hasCover()) << sheet->getFile().toStdString();
    }
    EXPECT_EQ(templates,
              (QStringList{"Gallery6:1 10x8 6 cover",
                           "Classic12:1 10x8 12 cover",
                           "Contact20:1 10x8 20",
                           "Single5x7:2 5x7 1",
                           "Single8x10:2 8x10 1"}));

    QStringList services;
    // Each service becomes its type, its group and its options as id=text pairs joined by commas,
    // for example type 3, group Paper and options 30 and 31 give "3 Paper 30=Lustre,31=Glossy".
    for (const FolioProofCatalog::FolioServiceList &service : folio.getServices()) {
        QStringList options;
        for (const auto &option : service.options)
            options << option.id + QLatin1Char('=') + option.text;
        services << QString::number(service.type) + QLatin1Char(' ') + service.group + QLatin1Char(' ')
                        + options.join(QLatin1Char(','));
    }
    EXPECT_EQ(services,
              (QStringList{"3 Paper 30=Lustre,31=Glossy",
                           "1 Binding 60=Spiral Bound,61=Leatherette Cover",
                           "2 Mounting 50=Mount on Board"}));
    EXPECT_TRUE(folio.hasBordersSupport(2));
    EXPECT_TRUE(folio.hasGroupCaptionSupport(1));
    EXPECT_FALSE(folio.hasGroupCaptionSupport(2));
}

// Takes each template the whole way: copy it out of the archive, check that the XML is well
// formed, open it as a canvas and compare that with what the catalogue says. For Gallery6 this
// means a 10 x 8 page and 6 + 1 = 7 layers.
TEST_F(DemoLabCatalogueTest, EachTemplateExtractsIntoACanvasOfItsPageAndAreas)
{
    ASSERT_TRUE(m_catalog->hasFolioCatalog());
    FolioProofCatalog &folio = *m_catalog->getFolioCatalog();
    for (const std::shared_ptr<FolioTemplate> &sheet : folio.getTemplates()) {
        SCOPED_TRACE(sheet->getFile().toStdString());
        // Each template gets a folder of its own, so that files of the same name from two
        // templates cannot mix.
        const QString folder = pathInHome(QStringLiteral("extracted/") + sheet->getFile());
        const QString xml = folio.copyFolioTemplateSheet(folder, sheet->getFile());
        // A null path means the copy failed. The assertion is fatal because the steps below need
        // the path, so the remaining templates are then not tried.
        ASSERT_FALSE(xml.isNull());
        EXPECT_EQ(test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xml}).exitCode,
                  0);
        DigitalCanvas::Result canvas = DigitalCanvas::open(nullptr, nullptr, xml, false);
        // The result has to be tested before value() is used, as a failed open carries an error
        // message instead of a canvas.
        ASSERT_TRUE(canvas) << canvas.errorMessage().toStdString();
        EXPECT_DOUBLE_EQ(canvas.value()->getCanvasWidth(), sheet->getSize()->getWidth());
        EXPECT_DOUBLE_EQ(canvas.value()->getCanvasHeight(), sheet->getSize()->getHeight());
        // The background and one layer for each image a sheet holds.
        EXPECT_EQ(int(canvas.value()->getLayers().size()), sheet->getSpan()->span() + 1);
        canvas.value()->flush();
    }
}

TEST_F(DemoLabCatalogueTest, TheProofCatalogueOffersSizesFramesAndTheTextServices)
{
    ASSERT_TRUE(m_catalog->hasProofCatalog());
    const BasicProofCatalog &proofs = *m_catalog->getProofCatalog();
    QStringList sizes;
    // value_or() returns a vector by value, and the loop keeps that vector alive until it ends. If
    // the catalogue offers no sizes, the loop does nothing and the comparison below fails with an
    // empty list.
    for (const BasicProofCatalog::ProofSize &size :
         proofs.getProofSizes().value_or(std::vector<BasicProofCatalog::ProofSize>()))
        sizes << size.description + QLatin1Char(' ') + size.id
                     + (size.note.isNull() ? QString() : QLatin1Char(' ') + size.note);
    // The note is appended when there is one, so the 4x6 line alone ends in extra words.
    EXPECT_EQ(sizes, (QStringList{"3.5x5 101", "4x6 102 lustre paper", "5x7 103"}));
    EXPECT_EQ(proofs.getDigitalFrameID(QStringLiteral("Thin Black Line")), QStringLiteral("201"));
    EXPECT_EQ(proofs.getDigitalFrameID(QStringLiteral("Soft White Edge")), QStringLiteral("202"));
    EXPECT_EQ(proofs.getFileNameId(), QStringLiteral("301"));
    EXPECT_EQ(proofs.getStudioLogoId(), QStringLiteral("302"));
    EXPECT_EQ(proofs.getWatermarkId(), QStringLiteral("303"));
}

} // namespace
} // namespace orvella
