#pragma once

#include "base/AppState.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/FolioTemplate.h"
#include "proofing/ProofDesign.h"
#include "proofing/SystemCatalog.h"

#include "support/FileFixtures.h"
#include "support/HostileArchives.h"
#include "support/LabArchiveFixture.h"
#include "support/OrderTestProject.h"
#include "support/PortfolioSheets.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella::test {

// A project for the portfolio tools, made current with its lab: groups of JPEG originals, one
// composite, and the lab's catalogue archive lab.zip with portfolio templates whose sheets and
// covers are real canvases. Header only.
//
// The catalogue's templates (file: product type, product id, size, image areas, cover):
// - "Book12": portfolio, "8x10", 10 x 8 sheet of 12 areas (4 x 3), with a one-area cover;
// - "Plain12": portfolio, "8x10", the same sheet without cover;
// - "Single": individual, "10x8", a 10 x 8 sheet of one area;
// - "Square": individual, "8x8", an 8 x 8 sheet of one area.
// The catalogue offers the services "Coating" (Lustre, Gloss) and "Box" (Linen).
class PortfolioFixture : public TempHomeTest
{
protected:
    static constexpr char kFolioCatalog[]
        = "<portfolio type=\"rendered\" image-quality=\"250\"><product-set>"
          "<product-type iden=\"1\" name=\"Portfolio\"/><product-type iden=\"2\" name=\"Individual\"/>"
          "</product-set><portfolio-templates>"
          "<portfolio-template type=\"1\" productid=\"8x10\" file=\"Book12\" size=\"10x8\" cover=\"yes\">Book"
          "</portfolio-template>"
          "<portfolio-template type=\"1\" productid=\"8x10\" file=\"Plain12\" size=\"10x8\" cover=\"no\">Plain"
          "</portfolio-template>"
          "<portfolio-template type=\"2\" productid=\"10x8\" file=\"Single\" size=\"10x8\" cover=\"no\">Single"
          "</portfolio-template>"
          "<portfolio-template type=\"2\" productid=\"8x8\" file=\"Square\" size=\"8x8\" cover=\"no\">Square"
          "</portfolio-template>"
          "</portfolio-templates><portfolio-services>"
          "<portfolio-service type=\"3\" group=\"Coating\"><service-option id=\"11\" seq=\"1\">Lustre"
          "</service-option><service-option id=\"13\" seq=\"2\">Gloss</service-option></portfolio-service>"
          "<portfolio-service type=\"3\" group=\"Box\"><service-option id=\"21\" seq=\"1\">Linen"
          "</service-option></portfolio-service></portfolio-services>"
          "<portfolio-optionals><proof-borders type=\"3\"/><proof-captions type=\"3\"/>"
          "<proof-grouping type=\"3\"/></portfolio-optionals></portfolio>";

    void SetUp() override
    {
        TempHomeTest::SetUp();
        AppState::resetForTests();
        TestLabOptions options;
        options.squarePrint = true;
        options.extraPrints = QStringLiteral(
            "<print><width>10.0</width><height>8.0</height><price>1.0</price><description>10x8</description>"
            "<id>10x8</id><order-multiple>1</order-multiple><is-standard-print-size>true"
            "</is-standard-print-size><product-group>Standard Products</product-group></print>");
        m_kit = std::make_unique<OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/Portfolio")), options);
        m_kit->project->setName(QStringLiteral("Portfolio"));
        ASSERT_TRUE(QDir().mkpath(m_kit->project->getProjectDir() + QStringLiteral("/Templates")));
        AppState::setProject(m_kit->project.get());
        AppState::setLab(m_kit->lab, m_kit->lab->getLabID(), QStringLiteral("Test Lab"));
        m_designer = std::make_unique<TemplateDesigner>(nullptr, QSize(600, 600));
        writeLabZip();
    }

    void TearDown() override
    {
        m_catalog.reset();
        m_manager.reset();
        m_designer.reset();
        AppState::resetForTests();
        m_kit.reset();
        TempHomeTest::TearDown();
    }

    ImageProject &project() const { return *m_kit->project; }
    QString projectFolder() const { return m_kit->project->getProjectDir(); }
    QString layoutsFolder() const { return projectFolder() + QStringLiteral("/layouts"); }
    QString canvasFolder() const { return projectFolder() + QStringLiteral("/templates"); }

    // A group of the project holding count new images with JPEG originals of the pixel size.
    std::shared_ptr<ImageGroup> addGroup(const QString &name, int count, const QSize &pixels = QSize(60, 40))
    {
        auto group = std::make_shared<ImageGroup>(name, m_kit->project.get());
        for (int i = 0; i < count; ++i) {
            const QString imageName = name + QStringLiteral("-%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            const QString original = pathInHome(QStringLiteral("originals/") + imageName);
            EXPECT_TRUE(writeNoiseJpeg(original, pixels, quint32(m_seed++)));
            const std::shared_ptr<ImageData> image = m_kit->addImage(imageName, original);
            image->setHighResSize(pixels);
            group->addImage(image, false);
        }
        EXPECT_TRUE(m_kit->project->addGroup(group));
        return group;
    }

    // A composite image of the project, as the designer leaves one.
    std::shared_ptr<ImageData> addComposite(const QString &name)
    {
        const std::shared_ptr<ImageData> composite = m_kit->addImage(name + QStringLiteral(".comp"));
        composite->setIsCompositeImage(true);
        return composite;
    }

    // The template of that file in the catalogue; fails the test when there is none.
    const FolioTemplate &folioTemplate(const QString &file) const
    {
        for (const std::shared_ptr<FolioTemplate> &folio : m_catalog->getFolioCatalog()->getTemplates()) {
            if (folio->getFile() == file)
                return *folio;
        }
        ADD_FAILURE() << "no template " << file.toStdString();
        return *m_catalog->getFolioCatalog()->getTemplates().front();
    }

    // A new design whose working canvases go to the project's canvas folder.
    std::shared_ptr<ProofDesign> newDesign(const QString &name = QStringLiteral(""))
    {
        auto design = std::make_shared<ProofDesign>(name, m_catalog.get());
        QDir().mkpath(canvasFolder());
        design->setCanvasPath(canvasFolder());
        design->setDesignPath(layoutsFolder());
        design->setLayoutPath(layoutsFolder());
        return design;
    }

    QByteArray sheetXml(double width, double height, int columns, int rows)
    {
        const QByteArray xml
            = portfolioSheetXml(m_kit->project.get(), m_designer.get(), width, height, columns, rows);
        EXPECT_FALSE(xml.isEmpty());
        return xml;
    }

    void writeLabZip()
    {
        const QByteArray twelve = LabArchiveFixture::templateArchive(sheetXml(10.0, 8.0, 4, 3));
        const QByteArray cover = LabArchiveFixture::templateArchive(sheetXml(10.0, 8.0, 1, 1));
        const QByteArray single = LabArchiveFixture::templateArchive(sheetXml(10.0, 8.0, 1, 1));
        const QByteArray square = LabArchiveFixture::templateArchive(sheetXml(8.0, 8.0, 1, 1));
        writeLabZip(kFolioCatalog,
                    {{"Book12", twelve, cover}, {"Plain12", twelve, {}}, {"Single", single, {}}, {"Square", square, {}}});
        ASSERT_EQ(m_catalog->getFolioCatalog()->getTemplates().size(), 4u);
    }

    // Replaces the lab's catalogue archive (and the fixture's catalogue) by one of that
    // folio_catalog.xml and those template archives.
    void writeLabZip(const QByteArray &folioCatalog, const std::vector<LabArchiveFixture::Template> &templates)
    {
        m_catalog.reset();
        m_manager.reset();
        const QString path = pathInHome(QStringLiteral("install/lab.zip"));
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(writeArchive(path, LabArchiveFixture::labZip(folioCatalog, QByteArray(), templates)));
        m_manager = std::make_unique<CatalogManager>(path);
        m_catalog = std::make_unique<SystemCatalog>(*m_manager);
        ASSERT_TRUE(m_catalog->initCatalog());
        ASSERT_TRUE(m_catalog->hasFolioCatalog());
    }

    std::unique_ptr<OrderTestProject> m_kit;
    std::unique_ptr<TemplateDesigner> m_designer;
    std::unique_ptr<CatalogManager> m_manager;
    std::unique_ptr<SystemCatalog> m_catalog;
    int m_seed = 1;
};

} // namespace orvella::test
