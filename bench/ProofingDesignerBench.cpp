// The Proofing Designer's figures, offscreen:
//  - opening the tool on a project with 50 stored portfolios: milliseconds;
//  - the design step's filter cascade over a catalogue of 200 templates: milliseconds.
//
//   orvella_proofing_designer_bench

#include "base/AppState.h"
#include "canvas/TemplateDesigner.h"
#include "framework/WindowEvent.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/FolioTemplate.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/SystemCatalog.h"
#include "proofing/ui/ProofDesignStepForm.h"
#include "proofing/ui/ProofDesignTool.h"

#include "support/LabArchiveFixture.h"
#include "support/PortfolioSheets.h"

#include "BenchPortfolio.h"
#include "BenchProject.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <iostream>
#include <memory>
#include <vector>

using namespace orvella;

namespace {

// The design step's filter cascade over a catalogue of 200 templates: 4 styles x 5 page sizes x 10
// spans, every template of the lab's "4x6" product. Each change refills the lists below it and
// applies the first template that fits, as the photographer sees it.
bool benchDesignStepCascade(const QString &home)
{
    const std::shared_ptr<OrvelLab> lab = bench::makeLab();
    if (!lab)
        return false;
    AppState::setLab(lab, lab->getLabID(), QStringLiteral("Bench Lab"));
    const QString folder = QDir(home).filePath(QStringLiteral("Orvella/Projects/Cascade"));
    QDir().mkpath(folder + QStringLiteral("/Templates"));
    ImageProject project(folder);
    project.setLab(lab);
    AppState::setProject(&project);

    constexpr int kStyles = 4;
    constexpr int kSizes = 5;
    constexpr int kSpans = 10;
    TemplateDesigner sheets(nullptr, QSize(600, 600));
    std::vector<QByteArray> sheetArchives;
    for (int span = 1; span <= kSpans; ++span)
        sheetArchives.push_back(test::LabArchiveFixture::templateArchive(
            test::portfolioSheetXml(&project, &sheets, 10.0, 8.0, span, 1)));
    QByteArray catalogue = "<portfolio type=\"rendered\" image-quality=\"250\"><product-set>";
    for (int style = 1; style <= kStyles; ++style)
        catalogue += QStringLiteral("<product-type iden=\"%1\" name=\"Style %1\"/>").arg(style).toUtf8();
    catalogue += "</product-set><portfolio-templates>";
    std::vector<test::LabArchiveFixture::Template> templates;
    for (int style = 1; style <= kStyles; ++style) {
        for (int size = 1; size <= kSizes; ++size) {
            for (int span = 1; span <= kSpans; ++span) {
                const QByteArray file = QStringLiteral("T%1-%2-%3").arg(style).arg(size).arg(span).toUtf8();
                catalogue += "<portfolio-template type=\"" + QByteArray::number(style)
                             + "\" productid=\"4x6\" file=\"" + file + "\" size=\"S"
                             + QByteArray::number(size) + "\" cover=\"no\">" + file + "</portfolio-template>";
                templates.push_back({file, sheetArchives[size_t(span - 1)], QByteArray()});
            }
        }
    }
    catalogue += "</portfolio-templates></portfolio>";
    const QString archive = QDir(home).filePath(QStringLiteral("install/cascade/lab.zip"));
    if (!QDir().mkpath(QFileInfo(archive).absolutePath())
        || !bench::writeBytes(archive, test::LabArchiveFixture::labZip(catalogue, QByteArray(), templates)))
        return false;
    CatalogManager manager(archive);
    SystemCatalog catalog(manager);
    if (!catalog.initCatalog() || !catalog.getFolioCatalog()
        || catalog.getFolioCatalog()->getTemplates().size() != size_t(kStyles * kSizes * kSpans)) {
        std::cerr << "the catalogue of 200 templates was not read" << std::endl;
        return false;
    }

    auto design = std::make_shared<ProofDesign>(QStringLiteral("Cascade"), &catalog);
    const QString canvases = QDir(folder).filePath(QStringLiteral("templates"));
    const QString layouts = QDir(folder).filePath(QStringLiteral("layouts"));
    QDir().mkpath(canvases);
    design->setCanvasPath(canvases);
    design->setDesignPath(layouts);
    design->setLayoutPath(layouts);
    ProofLayout layout(&project, design, QStringLiteral("Cascade"));
    layout.setCanvasPath(canvases);
    layout.setLayoutPath(layouts);

    ProofDesignStepForm step(nullptr, catalog.getFolioCatalog());
    if (!step.loadWindow())
        return false;
    step.setFolioLayout(&layout, design.get());
    step.resize(650, 520);
    step.show();
    int applied = 0;
    QObject::connect(&step, &ProofDesignStepForm::designModified, &step, [&applied] { ++applied; });

    QElapsedTimer timer;
    timer.start();
    step.refresh();
    const qint64 firstNs = timer.nsecsElapsed();
    if (applied != 1 || !design->isTemplateLoaded())
        return false;

    // What a person's choice in a list does: the list moves, then its command arrives.
    const auto choose = [&step](QComboBox *list, const char *command, int index) {
        list->setCurrentIndex(index);
        step.handleStepCommand(WindowEvent{list, list->objectName(), QString::fromLatin1(command)});
    };
    constexpr int kRounds = 10;
    std::vector<qint64> styleNs;
    std::vector<qint64> spanNs;
    for (int round = 0; round < kRounds; ++round) {
        for (int style = 1; style <= kStyles; ++style) {
            timer.restart();
            choose(step.typeList(), ProofDesignStepForm::CTagLoadTypeFilter, style % kStyles);
            styleNs.push_back(timer.nsecsElapsed());
        }
        for (int span = 1; span <= kSpans; ++span) {
            timer.restart();
            choose(step.spanList(), ProofDesignStepForm::CTagLoadPageFilter, span % kSpans);
            spanNs.push_back(timer.nsecsElapsed());
        }
    }
    const int changes = kRounds * (kStyles + kSpans);
    if (applied != 1 + changes || !design->isTemplateLoaded()) {
        std::cerr << "the cascade applied " << applied - 1 << " of " << changes << " templates" << std::endl;
        return false;
    }
    std::cout << "the design step's filter cascade over a catalogue of 200 templates: first refresh "
              << double(firstNs) / 1e6
              << " ms, a style change (sizes, spans and templates refilled, the first "
              << "template applied) " << double(bench::median(styleNs)) / 1e6 << " ms, a span change "
              << double(bench::median(spanNs)) / 1e6 << " ms (medians of " << styleNs.size() << " and "
              << spanNs.size() << ")" << std::endl;
    AppState::setProject(nullptr);
    return true;
}

// Opening the tool on a project with 50 stored portfolios of 12 images on the 12-up sheet with a
// cover, as Tools > "Proofing" opens it: the portfolios and their designs read, the window and its
// wizard made and shown. The median of five openings.
bool benchOpeningOnFiftyPortfolios(const QString &home)
{
    const std::shared_ptr<OrvelLab> lab = bench::makeLab();
    if (!lab)
        return false;
    AppState::setLab(lab, lab->getLabID(), QStringLiteral("Bench Lab"));
    const QString folder = QDir(home).filePath(QStringLiteral("Orvella/Projects/Portfolios"));
    QDir().mkpath(folder + QStringLiteral("/Templates"));
    ImageProject project(folder);
    project.setLab(lab);
    AppState::setProject(&project);

    const bench::BookCatalog read = bench::writeBookCatalog(project, home);
    if (!read.catalog)
        return false;
    SystemCatalog &catalog = *read.catalog;
    const FolioTemplate &book = *catalog.getFolioCatalog()->getTemplates().front();

    const QString original = QDir(home).filePath(QStringLiteral("originals/photo.jpg"));
    if (!bench::writeFileAndFolders(original, bench::jpegBytes(QSize(600, 400), QColor(90, 120, 160))))
        return false;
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
                return false;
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
            return false;
        }
        tool.dropDesigner();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::cout << "Proofing Designer opened on a project with " << portfolios
              << " portfolios: " << double(bench::median(openings)) / 1e6 << " ms" << std::endl;
    AppState::setProject(nullptr);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    return benchOpeningOnFiftyPortfolios(home.path()) && benchDesignStepCascade(home.path()) ? 0 : 1;
}
