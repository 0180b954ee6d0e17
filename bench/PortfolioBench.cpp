// The portfolio generator over a generated home, offscreen:
//  - a portfolio of 1,000 images at 12 a page with a cover (85 canvases) generated as the
//    generator thread generates it, every sheet filled, masked and its template.xml written:
//    seconds;
//  - 100 reductions of a 6000 x 4000 original at 0.5 into the project's reduced-images folder, as
//    the portfolio order makes them: seconds.
//
//   orvella_portfolio_bench

#include "base/AppState.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioGenerator.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/FolioTemplate.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"
#include "proofing/SystemCatalog.h"

#include "support/LabArchiveFixture.h"
#include "support/PortfolioSheets.h"
#include "support/RecordingTaskbarListener.h"

#include "BenchPortfolio.h"
#include "BenchProject.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <iostream>

using namespace orvella;

// Sets up a lab, a project with one large session and a book catalog, then times two jobs on them
// with a single timer. The lab and the project go into the global AppState before the catalog and
// the layout are made. The layout loads its template, takes the image group and then goes to the
// generator; the same StudioProject afterwards serves the reductions. A failed check ends the run
// with exit code 1.
int main(int argc, char **argv)
{
    // Declared first, so it is destroyed last: the folder is removed only after the project and
    // the generator that work below it are gone.
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QGuiApplication application(argc, argv);

    const std::shared_ptr<OrvelLab> lab = bench::makeLab();
    if (!lab)
        return 1;
    AppState::setLab(lab, lab->getLabID(), QStringLiteral("Bench Lab"));
    const QString folder = QDir(home.path()).filePath(QStringLiteral("Orvella/Projects/Portfolio"));
    QDir().mkpath(folder + QStringLiteral("/Templates"));
    ImageProject project(folder);
    project.setLab(lab);
    AppState::setProject(&project);

    const int images = 1000;
    // One small JPEG is written here; addSession gets its path together with the count of 1,000.
    const QString original = QDir(home.path()).filePath(QStringLiteral("originals/photo.jpg"));
    if (!bench::writeFileAndFolders(original, bench::jpegBytes(QSize(600, 400), QColor(90, 120, 160))))
        return 1;
    const std::shared_ptr<ImageGroup> group
        = bench::addSession(project, QStringLiteral("Session"), original, QSize(600, 400), 0, images);

    const bench::BookCatalog book = bench::writeBookCatalog(project, home.path());
    if (!book.catalog)
        return 1;
    SystemCatalog &catalog = *book.catalog;

    const bench::BenchPortfolio portfolio
        = bench::makeBenchPortfolio(project, catalog, folder, QStringLiteral("Bench"));
    const std::shared_ptr<ProofDesign> &design = portfolio.design;
    ProofLayout &layout = *portfolio.layout;
    if (!layout.loadDesign(*catalog.getFolioCatalog()->getTemplates().front()))
        return 1;
    layout.addLayoutGroup(group);

    StudioProject studio(project);
    FolioGenerator generator(studio, nullptr);
    test::RecordingTaskbarListener listener;
    QElapsedTimer timer;
    // Started once all the setup is done and read as soon as generatePrints returns, so fixtures
    // and checks do not count.
    timer.start();
    const bool generated = generator.generatePrints(layout, *design, listener);
    const double generationSeconds = double(timer.nsecsElapsed()) / 1e9;
    // 1,000 images at 12 a page fill 83 pages and leave 4 images for an 84th; the cover makes 85.
    // With any other count the time would belong to different work.
    if (!generated || layout.getKeyImageIterator().size() != 85) {
        std::cerr << "the portfolio was not generated: " << layout.getKeyImageIterator().size() << " canvases"
                  << std::endl;
        return 1;
    }
    std::cout << "portfolio of " << images << " images at 12 a page with cover, "
              << layout.getKeyImageIterator().size() << " canvases generated: " << generationSeconds << " s"
              << std::endl;

    const QString large = QDir(home.path()).filePath(QStringLiteral("originals/large.jpg"));
    if (!bench::writeFileAndFolders(large, bench::jpegBytes(QSize(6000, 4000), QColor(160, 120, 90))))
        return 1;
    // The record is built by hand, and its size must match the JPEG just written.
    ImageData record(folder, QStringLiteral("large.jpg"), large, 1, &project);
    record.setImageID(QStringLiteral("large"));
    record.setHighResSize(QSize(6000, 4000));
    studio.loadProject();
    const int reductions = 100;
    // Restarted after loadProject, which is therefore not counted. The printed figure is the total
    // of all the calls: 20 s would mean 0.2 s a reduction.
    timer.restart();
    for (int i = 0; i < reductions; ++i) {
        if (studio.reduceImage(record, 0.5, {}).isNull())
            return 1;
    }
    std::cout << reductions << " reductions of 6000 x 4000 at 0.5: " << double(timer.nsecsElapsed()) / 1e9 << " s"
              << std::endl;
    studio.dropProject();
    // AppState was given the address of a local, so it is cleared before that project goes out of
    // scope.
    AppState::setProject(nullptr);
    return 0;
}
