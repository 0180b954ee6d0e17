// The Proofing Designer's figures, offscreen:
//  - opening the tool on a project with 50 stored portfolios: milliseconds;
//  - the design step's filter cascade over a catalogue of 200 templates: milliseconds;
//  - the order step's end-to-end run on 300 images, saved to file: seconds.
//
//   orvella_proofing_designer_bench

#include "base/AppState.h"
#include "base/settings/PreferencesFile.h"
#include "canvas/TemplateDesigner.h"
#include "framework/WindowEvent.h"
#include "framework/WizardPane.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/FolioTemplate.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/SystemCatalog.h"
#include "proofing/ui/ProofDesignStepForm.h"
#include "proofing/ui/ProofDesignTool.h"
#include "proofing/ui/ProofTabbedForm.h"

#include "support/FileFixtures.h"
#include "support/LabArchiveFixture.h"
#include "support/OrderTestProject.h"
#include "support/PortfolioSheets.h"

#include "BenchPortfolio.h"
#include "BenchProject.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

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
    // The lab is put into the application state and the project before the catalogue and the step
    // form are built on them.
    const std::shared_ptr<OrvelLab> lab = bench::makeLab();
    if (!lab)
        return false;
    AppState::setLab(lab, lab->getLabID(), QStringLiteral("Bench Lab"));
    const QString folder = QDir(home).filePath(QStringLiteral("Orvella/Projects/Cascade"));
    QDir().mkpath(folder + QStringLiteral("/Templates"));
    ImageProject project(folder);
    project.setLab(lab);
    // The state holds the address of a local object, so it is cleared again before this function
    // returns success.
    AppState::setProject(&project);

    constexpr int kStyles = 4;
    constexpr int kSizes = 5;
    constexpr int kSpans = 10;
    TemplateDesigner sheets(nullptr, QSize(600, 600));
    std::vector<QByteArray> sheetArchives;
    // One sheet for each span, with that many image places in a single row. The ten archives are
    // reused by all 20 pairs of style and size, and span s is found at index s - 1.
    for (int span = 1; span <= kSpans; ++span)
        sheetArchives.push_back(test::LabArchiveFixture::templateArchive(
            test::portfolioSheetXml(&project, &sheets, 10.0, 8.0, span, 1)));
    QByteArray catalogue = "<portfolio type=\"rendered\" image-quality=\"250\"><product-set>";
    // A single arg fills both places of %1, so style 3 becomes iden "3" with the name "Style 3".
    // The type attribute of the templates below refers to this iden.
    for (int style = 1; style <= kStyles; ++style)
        catalogue += QStringLiteral("<product-type iden=\"%1\" name=\"Style %1\"/>").arg(style).toUtf8();
    catalogue += "</product-set><portfolio-templates>";
    std::vector<test::LabArchiveFixture::Template> templates;
    for (int style = 1; style <= kStyles; ++style) {
        for (int size = 1; size <= kSizes; ++size) {
            for (int span = 1; span <= kSpans; ++span) {
                // The name spells out the combination: T2-3-7 is style 2, size S3 and the sheet
                // with seven places, taken from sheetArchives[6]. It must be the same in the XML
                // and in the archive entry.
                const QByteArray file = QStringLiteral("T%1-%2-%3").arg(style).arg(size).arg(span).toUtf8();
                catalogue += "<portfolio-template type=\"" + QByteArray::number(style)
                             + "\" productid=\"4x6\" file=\"" + file + "\" size=\"S"
                             + QByteArray::number(size) + "\" cover=\"no\">" + file + "</portfolio-template>";
                // The third value is the cover archive. It stays empty here because the catalogue
                // entry says cover="no".
                templates.push_back({file, sheetArchives[size_t(span - 1)], QByteArray()});
            }
        }
    }
    catalogue += "</portfolio-templates></portfolio>";
    // The folder is this benchmark's own; the order benchmark writes its lab.zip elsewhere in the
    // same home.
    const QString archive = QDir(home).filePath(QStringLiteral("install/cascade/lab.zip"));
    if (!QDir().mkpath(QFileInfo(archive).absolutePath())
        || !bench::writeBytes(archive, test::LabArchiveFixture::labZip(catalogue, QByteArray(), templates)))
        return false;
    CatalogManager manager(archive);
    SystemCatalog catalog(manager);
    // A partly read catalogue would make the cascade look faster, so the size must be exactly 4 x
    // 5 x 10 = 200 before anything is timed.
    if (!catalog.initCatalog() || !catalog.getFolioCatalog()
        || catalog.getFolioCatalog()->getTemplates().size() != size_t(kStyles * kSizes * kSpans)) {
        std::cerr << "the catalogue of 200 templates was not read" << std::endl;
        return false;
    }

    const bench::BenchPortfolio portfolio
        = bench::makeBenchPortfolio(project, catalog, folder, QStringLiteral("Cascade"));
    // Both references point into portfolio, which has to live as long as they are used.
    const std::shared_ptr<ProofDesign> &design = portfolio.design;
    ProofLayout &layout = *portfolio.layout;

    ProofDesignStepForm step(nullptr, catalog.getFolioCatalog());
    if (!step.loadWindow())
        return false;
    // The layout and design are handed over after the window is loaded and before the first
    // refresh, which applies a template to that design.
    step.setFolioLayout(&layout, design.get());
    step.resize(650, 520);
    step.show();
    // Counts the templates applied, through the signal. This is how the checks below know that
    // each change ran the cascade to its end and not just moved a list.
    int applied = 0;
    QObject::connect(&step, &ProofDesignStepForm::designModified, &step, [&applied] { ++applied; });

    QElapsedTimer timer;
    timer.start();
    step.refresh();
    const qint64 firstNs = timer.nsecsElapsed();
    // The first refresh must apply exactly one template, and the design must have it loaded. The
    // later count builds on this 1.
    if (applied != 1 || !design->isTemplateLoaded())
        return false;

    // What a person's choice in a list does: the list moves, then its command arrives.
    const auto choose = [&step](QComboBox *list, const char *command, int index) {
        // The list has to move before the command is sent, because the command carries no index.
        // Both calls run directly, without a turn of the event loop, so repaints posted for later
        // are not in the time.
        list->setCurrentIndex(index);
        step.handleStepCommand(WindowEvent{list, list->objectName(), QString::fromLatin1(command)});
    };
    constexpr int kRounds = 10;
    std::vector<qint64> styleNs;
    std::vector<qint64> spanNs;
    for (int round = 0; round < kRounds; ++round) {
        for (int style = 1; style <= kStyles; ++style) {
            timer.restart();
            // The remainder gives the indexes 1, 2, 3, 0. A round ends on the first style, so the
            // next one begins with a real move to index 1 and no choice repeats the one before it.
            choose(step.typeList(), ProofDesignStepForm::CTagLoadTypeFilter, style % kStyles);
            styleNs.push_back(timer.nsecsElapsed());
        }
        for (int span = 1; span <= kSpans; ++span) {
            timer.restart();
            // The same pattern over ten spans: indexes 1 to 9, then 0. The style loop has just
            // refilled this list.
            choose(step.spanList(), ProofDesignStepForm::CTagLoadPageFilter, span % kSpans);
            spanNs.push_back(timer.nsecsElapsed());
        }
    }
    // 10 x (4 + 10) = 140 changes, so with the first refresh the counter must stand at 141. The
    // message takes that first one off again.
    const int changes = kRounds * (kStyles + kSpans);
    if (applied != 1 + changes || !design->isTemplateLoaded()) {
        std::cerr << "the cascade applied " << applied - 1 << " of " << changes << " templates" << std::endl;
        return false;
    }
    // The medians come from 40 style changes and 100 span changes, so a single slow change hardly
    // moves them.
    std::cout << "the design step's filter cascade over a catalogue of 200 templates: first refresh "
              << double(firstNs) / 1e6
              << " ms, a style change (sizes, spans and templates refilled, the first "
              << "template applied) " << double(bench::median(styleNs)) / 1e6 << " ms, a span change "
              << double(bench::median(spanNs)) / 1e6 << " ms (medians of " << styleNs.size() << " and "
              << spanNs.size() << ")" << std::endl;
    AppState::setProject(nullptr);
    return true;
}

// The order step's end-to-end run, as the photographer's "Order" starts it: 300 images in three
// groups on the 12-up sheets with a cover, saved to file; the prints, the order and the cleaning
// up, until "Product Generated" has been answered.
bool benchOrderStepEndToEnd(const QString &home)
{
    constexpr int kImages = 300;
    constexpr int kGroups = 3;
    test::OrderTestProject kit(QDir(home).filePath(QStringLiteral("Orvella/Projects/Order")));
    // The kit owns the project; the reference is valid for as long as the kit lives, to the end of
    // the function.
    ImageProject &project = *kit.project;
    QDir().mkpath(project.getProjectDir() + QStringLiteral("/Templates"));
    AppState::setProject(&project);
    AppState::setLab(kit.lab, kit.lab->getLabID(), QStringLiteral("Bench Lab"));
    const QString orders = QDir(home).filePath(QStringLiteral("Orders"));
    QDir().mkpath(orders);
    // The folder exists and is set as a preference before the tool is made, which keeps the order
    // files inside the temporary home.
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), orders);
    for (int g = 0; g < kGroups; ++g) {
        auto group = std::make_shared<ImageGroup>(QStringLiteral("Group %1").arg(g + 1), &project);
        for (int i = 0; i < kImages / kGroups; ++i) {
            const QString name = QStringLiteral("IMG_%1_%2.jpg").arg(g).arg(i, 3, 10, QLatin1Char('0'));
            const QString original = QDir(home).filePath(QStringLiteral("originals/") + name);
            // Seeds run 1 to 100, 1001 to 1100 and 2001 to 2100 for the three groups. They do not
            // overlap, so each of the 300 files gets noise of its own.
            if (!test::writeNoiseJpeg(original, QSize(300, 200), quint32(g * 1000 + i + 1)))
                return false;
            const std::shared_ptr<ImageData> image = kit.addImage(name, original);
            // Must match the size of the JPEG written above.
            image->setHighResSize(QSize(300, 200));
            group->addImage(image, false);
        }
        project.addGroup(group);
    }

    TemplateDesigner sheets(nullptr, QSize(600, 600));
    // Four by three places make the 12-up sheet; the cover below has a single place. They go into
    // the archive as the sheet and cover of the one entry, Book12.
    const QByteArray twelve = test::LabArchiveFixture::templateArchive(
        test::portfolioSheetXml(&project, &sheets, 10.0, 8.0, 4, 3));
    const QByteArray cover = test::LabArchiveFixture::templateArchive(
        test::portfolioSheetXml(&project, &sheets, 10.0, 8.0, 1, 1));
    const QByteArray catalogue
        = "<portfolio type=\"rendered\" image-quality=\"250\"><product-set>"
          "<product-type iden=\"1\" name=\"Portfolio\"/></product-set><portfolio-templates>"
          "<portfolio-template type=\"1\" productid=\"4x6\" file=\"Book12\" size=\"10x8\" "
          "cover=\"yes\">Book</portfolio-template></portfolio-templates></portfolio>";
    const QString archive = QDir(home).filePath(QStringLiteral("install/order/lab.zip"));
    if (!QDir().mkpath(QFileInfo(archive).absolutePath())
        || !bench::writeBytes(archive, test::LabArchiveFixture::labZip(catalogue, QByteArray(), {{"Book12", twelve, cover}})))
        return false;
    CatalogManager manager(archive);
    SystemCatalog catalog(manager);
    if (!catalog.initCatalog() || !catalog.getFolioCatalog()) {
        std::cerr << "the portfolio catalogue was not read" << std::endl;
        return false;
    }

    ProofDesignTool tool(project, catalog, nullptr);
    tool.loadDesignTool();
    // The window is checked first because it is dereferenced; the cast itself gives null when the
    // form is of another type.
    auto *form = tool.window() ? qobject_cast<ProofTabbedForm *>(tool.window()->wizardForm()) : nullptr;
    if (!form)
        return false;
    // Named and created on the Product step.
    form->controls().layoutNameList->lineEdit()->setText(QStringLiteral("Bench"));
    // The command takes the name from the list's edit field, so the text has to be set before it
    // is sent.
    form->handleActionEvent(WindowEvent{nullptr, QString(), QStringLiteral("make-layout")});
    ProofLayout *layout = form->currentLayout();
    // The catalogue holds one template, so the front one is the 12-up book.
    if (!layout || !layout->loadDesign(*catalog.getFolioCatalog()->getTemplates().front()))
        return false;
    for (const std::shared_ptr<ImageGroup> &group : project.getGroups())
        layout->addLayoutGroup(group);
    layout->setOrderMethod(DigitalLayout::ORDER_METHOD_FILES);
    // Runs the GUI thread's events until the wizard is in the mode; false after ten minutes.
    const auto waitForMode = [form](int mode) {
        // The mode is polled every 5 ms in a nested event loop. The loop is skipped when the mode
        // is already reached, and the mode is read once more at the end, so running into the time
        // limit returns false. A timed wait can come out up to about 5 ms long.
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (form->mode() == mode)
                loop.quit();
        });
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        check.start(5);
        if (form->mode() != mode)
            loop.exec();
        return form->mode() == mode;
    };
    // The layout pages, as entering the Order step after the groups were chosen makes them.
    if (!tool.generateDesign() || !waitForMode(ProofTabbedForm::ModeEditLayout))
        return false;
    form->updateContent(4);
    form->updateConsole(4);

    // "Product Generated" is answered as soon as it shows.
    QTimer answer;
    // Timers keep firing inside a dialog's own event loop, so this works even while the order
    // command is blocked by a modal dialog. Only a visible dialog with exactly this title is
    // accepted; another one stays open and holds the run until the wait gives up.
    QObject::connect(&answer, &QTimer::timeout, &answer, [] {
        for (QWidget *shown : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(shown);
                dialog && dialog->isVisible() && dialog->windowTitle() == QLatin1String("Product Generated"))
                dialog->accept();
        }
    });
    answer.start(5);
    QElapsedTimer timer;
    timer.start();
    // The answering timer is already running at this point, because the dialog may appear before
    // this call returns.
    form->handleActionEvent(WindowEvent{nullptr, QString(), QStringLiteral("make-target")});
    const bool ordered = waitForMode(ProofTabbedForm::ModeViewOrders);
    const qint64 ms = timer.elapsed();
    answer.stop();
    // Reaching the mode is not enough: the layout must also hold an order summary, or the time
    // would stand for a run without an order.
    if (!ordered || layout->getOrderSummary().empty()) {
        std::cerr << "the order step did not end with a saved order" << std::endl;
        return false;
    }
    std::cout << "the order step's end-to-end run on " << kImages << " images (" << layout->getCompositeImageCnt()
              << " pages with the cover, saved to file): " << double(ms) / 1000.0 << " s" << std::endl;
    // The designer is dropped while the project is still set in the application state and alive.
    tool.dropDesigner();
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
    // The returned struct owns the catalogue, so it must outlive this reference and the template
    // taken from it.
    SystemCatalog &catalog = *read.catalog;
    const FolioTemplate &book = *catalog.getFolioCatalog()->getTemplates().front();

    // One photo on disk serves all 50 x 12 = 600 images; opening the tool is timed here, not
    // reading different photos.
    const QString original = QDir(home).filePath(QStringLiteral("originals/photo.jpg"));
    if (!bench::writeFileAndFolders(original, bench::jpegBytes(QSize(600, 400), QColor(90, 120, 160))))
        return false;
    const int portfolios = 50;
    {
        // The tool that stores the portfolios lives only in this block, so each timed opening
        // starts with a new tool and reads what was saved.
        ProofDesignTool maker(project, catalog, nullptr);
        for (int i = 0; i < portfolios; ++i) {
            const QString name = QStringLiteral("Portfolio %1").arg(i, 2, 10, QLatin1Char('0'));
            ProofLayout *layout = maker.makeLayout(name);
            // Fetched after makeLayout, so that it is the design belonging to the new layout.
            ProofDesign *design = maker.currentDesign();
            const QString canvases = project.getProjectTemplatePath();
            const QString layouts = project.getProjectLayoutPath();
            // The folders of both layout and design are set before the template is loaded and the
            // layout saved, since those steps work with the paths.
            layout->setCanvasPath(canvases);
            layout->setLayoutPath(layouts);
            design->setCanvasPath(canvases);
            design->setDesignPath(layouts);
            design->setLayoutPath(layouts);
            // Five design names shared by 50 portfolios: 03, 08 and 13 all use "Design 3". The
            // check after each opening expects these five.
            design->setDesignName(QStringLiteral("Design %1").arg(i % 5));
            // The start number moves on by 12 for each portfolio, so portfolio 3 takes images 36
            // to 47 and no two sessions overlap.
            layout->addLayoutGroup(bench::addSession(project, name, original, QSize(600, 400), i * 12, 12));
            if (!layout->loadDesign(book) || !maker.saveLayout(*layout)) {
                std::cerr << "portfolio " << i << " was not stored" << std::endl;
                return false;
            }
        }
        maker.dropDesigner();
    }
    // Objects given to deleteLater wait for an event loop, and none is running here. Sending the
    // events by hand destroys the maker's leftovers before the first timed opening.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    std::vector<qint64> openings;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        ProofDesignTool tool(project, catalog, nullptr);
        tool.loadDesignTool();
        // Handles the events that showing the window has queued, so its layout and painting count
        // as part of the opening.
        QCoreApplication::processEvents();
        openings.push_back(timer.nsecsElapsed());
        // Checked after the time is taken. An opening that missed portfolios or designs would be
        // too quick, so it fails the benchmark.
        if (tool.listLayoutNames().size() != portfolios || tool.listDesignNames().size() != 5) {
            std::cerr << "the tool listed " << tool.listLayoutNames().size() << " portfolios" << std::endl;
            return false;
        }
        tool.dropDesigner();
        // processEvents leaves deferred deletions alone, so they are sent here; otherwise widgets
        // of earlier runs would pile up and weigh on the next one.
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
    // Made before the application and destroyed after it, so the folder is still there while the
    // application shuts down.
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    // The three share one home but use separate project folders. The first failure skips the rest,
    // and the exit code is 0 only when all three succeed.
    return benchOpeningOnFiftyPortfolios(home.path()) && benchDesignStepCascade(home.path())
                   && benchOrderStepEndToEnd(home.path())
               ? 0
               : 1;
}
