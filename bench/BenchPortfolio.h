#pragma once

// The proof portfolio benchmarks' common ground: image groups whose records share one original,
// and the lab's catalogue archive of one 12-up portfolio template with a cover ("Book12", a
// 10 x 8 sheet of 4 x 3 areas), written into the home and read as a lab's loading reads it.

#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/SystemCatalog.h"

#include "support/LabArchiveFixture.h"
#include "support/PortfolioSheets.h"

#include "BenchProject.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>
#include <QString>

#include <memory>

namespace orvella::bench {

inline bool writeFileAndFolders(const QString &path, const QByteArray &bytes)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && writeBytes(path, bytes);
}

// A group of the project of count records, numbered from first, whose original is the one file.
inline std::shared_ptr<ImageGroup> addSession(ImageProject &project,
                                              const QString &name,
                                              const QString &original,
                                              const QSize &pixels,
                                              int first,
                                              int count)
{
    auto group = std::make_shared<ImageGroup>(name, &project);
    for (int i = first; i < first + count; ++i) {
        auto image = std::make_shared<ImageData>(
            project.getProjectDir(), QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')), original, 1, &project);
        image->setImageID(imageId(i));
        image->setHighResSize(pixels);
        image->setHighResOriginalSize(pixels);
        project.addImage(image, false);
        group->addImage(image, false);
    }
    project.addGroup(group, false);
    return group;
}

// The catalogue archive read back; empty members when it could not be written or read.
struct BookCatalog
{
    std::unique_ptr<CatalogManager> manager;
    std::unique_ptr<SystemCatalog> catalog;
};

inline BookCatalog writeBookCatalog(ImageProject &project, const QString &homePath)
{
    TemplateDesigner sheets(nullptr, QSize(600, 600));
    const QByteArray sheet = test::portfolioSheetXml(&project, &sheets, 10.0, 8.0, 4, 3);
    const QByteArray cover = test::portfolioSheetXml(&project, &sheets, 10.0, 8.0, 1, 1);
    const QByteArray catalogue
        = "<portfolio type=\"rendered\" image-quality=\"250\"><product-set><product-type iden=\"1\" "
          "name=\"Portfolio\"/></product-set><portfolio-templates><portfolio-template type=\"1\" productid=\"4x6\" "
          "file=\"Book12\" size=\"10x8\" cover=\"yes\">Book</portfolio-template></portfolio-templates></portfolio>";
    const QString archive = QDir(homePath).filePath(QStringLiteral("install/lab.zip"));
    BookCatalog read;
    if (sheet.isEmpty() || cover.isEmpty()
        || !writeFileAndFolders(
            archive,
            test::LabArchiveFixture::labZip(catalogue,
                                            QByteArray(),
                                            {{"Book12",
                                              test::LabArchiveFixture::templateArchive(sheet),
                                              test::LabArchiveFixture::templateArchive(cover)}})))
        return read;
    read.manager = std::make_unique<CatalogManager>(archive);
    read.catalog = std::make_unique<SystemCatalog>(*read.manager);
    if (!read.catalog->initCatalog() || !read.catalog->getFolioCatalog()
        || read.catalog->getFolioCatalog()->getTemplates().empty())
        read.catalog.reset();
    return read;
}

// A portfolio of that name over a new design of the catalogue, the canvases kept in "templates"
// and the layouts in "layouts" below the folder.
struct BenchPortfolio
{
    std::shared_ptr<ProofDesign> design;
    std::unique_ptr<ProofLayout> layout;
};

inline BenchPortfolio makeBenchPortfolio(ImageProject &project, SystemCatalog &catalog, const QString &folder,
                                         const QString &name)
{
    BenchPortfolio made;
    made.design = std::make_shared<ProofDesign>(name, &catalog);
    const QString canvases = QDir(folder).filePath(QStringLiteral("templates"));
    const QString layouts = QDir(folder).filePath(QStringLiteral("layouts"));
    QDir().mkpath(canvases);
    made.design->setCanvasPath(canvases);
    made.design->setDesignPath(layouts);
    made.design->setLayoutPath(layouts);
    made.layout = std::make_unique<ProofLayout>(&project, made.design, name);
    made.layout->setCanvasPath(canvases);
    made.layout->setLayoutPath(layouts);
    return made;
}

} // namespace orvella::bench
