// The Proofing Designer over a generated home, offscreen:
//  - opening the tool on a project with 50 stored portfolios of 12 images on the 12-up sheet with
//    a cover, as Tools > "Proofing" opens it (the portfolios and their designs read, the window
//    made): ms, the median of five openings.
//
//   orvella_proofing_designer_bench

#include "base/AppState.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/FolioTemplate.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/SystemCatalog.h"
#include "proofing/ui/ProofDesignTool.h"

#include "BenchPortfolio.h"
#include "BenchProject.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <iostream>
#include <vector>

using namespace orvella;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);

    const std::shared_ptr<OrvelLab> lab = bench::makeLab();
    if (!lab)
        return 1;
    AppState::setLab(lab, lab->getLabID(), QStringLiteral("Bench Lab"));
    const QString folder = QDir(home.path()).filePath(QStringLiteral("Orvella/Projects/Portfolios"));
    QDir().mkpath(folder + QStringLiteral("/Templates"));
    ImageProject project(folder);
    project.setLab(lab);
    AppState::setProject(&project);

    const bench::BookCatalog read = bench::writeBookCatalog(project, home.path());
    if (!read.catalog)
        return 1;
    SystemCatalog &catalog = *read.catalog;
    const FolioTemplate &book = *catalog.getFolioCatalog()->getTemplates().front();

    const QString original = QDir(home.path()).filePath(QStringLiteral("originals/photo.jpg"));
    if (!bench::writeFileAndFolders(original, bench::jpegBytes(QSize(600, 400), QColor(90, 120, 160))))
        return 1;
    const int portfolios = 50;
    {
        ProofDesignTool maker(project, catalog, nullptr);
        for (int i = 0; i < portfolios; ++i) {
            const QString name = QStringLiteral("Portfolio %1").arg(i, 2, 10, QLatin1Char('0'));
            ProofLayout *layout = maker.makeLayout(name);
            ProofDesign *design = maker.currentDesign();
            const QString canvases = project.getProjectTemplatePath();
            const QString layouts = project.getProjectLayoutPath();
            layout->setCanvasPath(canvases);
            layout->setLayoutPath(layouts);
            design->setCanvasPath(canvases);
            design->setDesignPath(layouts);
            design->setLayoutPath(layouts);
            design->setDesignName(QStringLiteral("Design %1").arg(i % 5));
            layout->addLayoutGroup(bench::addSession(project, name, original, QSize(600, 400), i * 12, 12));
            if (!layout->loadDesign(book) || !maker.saveLayout(*layout)) {
                std::cerr << "portfolio " << i << " was not stored" << std::endl;
                return 1;
            }
        }
        maker.dropDesigner();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    std::vector<qint64> openings;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        ProofDesignTool tool(project, catalog, nullptr);
        tool.loadDesignTool();
        QCoreApplication::processEvents();
        openings.push_back(timer.nsecsElapsed());
        if (tool.listLayoutNames().size() != portfolios || tool.listDesignNames().size() != 5) {
            std::cerr << "the tool listed " << tool.listLayoutNames().size() << " portfolios" << std::endl;
            return 1;
        }
        tool.dropDesigner();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::cout << "Proofing Designer opened on a project with " << portfolios
              << " portfolios: " << double(bench::median(openings)) / 1e6 << " ms" << std::endl;
    AppState::setProject(nullptr);
    return 0;
}
