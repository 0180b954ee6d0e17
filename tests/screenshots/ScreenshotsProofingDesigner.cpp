#include "ScreenshotsProofingDesigner.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/HostileArchives.h"
#include "support/LabArchiveFixture.h"
#include "support/PortfolioSheets.h"
#include "support/ProofWizardDriver.h"
#include "support/UiDriver.h"

#include "canvas/TemplateDesigner.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/CatalogManager.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/ProofLayout.h"
#include "proofing/SystemCatalog.h"
#include "proofing/ui/ProofDesignTool.h"
#include "proofing/ui/ProofTabbedForm.h"
#include "shell/ImageMain.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace orvella::screenshots {

namespace {

const QString kTitle = QStringLiteral("Proofing Designer");

constexpr char kDesignerCatalog[]
    = "<portfolio type=\"rendered\" image-quality=\"250\"><product-set>"
      "<product-type iden=\"1\" name=\"Portfolio\"/></product-set><portfolio-templates>"
      "<portfolio-template type=\"1\" productid=\"8x10\" file=\"Book12\" size=\"10x8\" cover=\"yes\">Book"
      "</portfolio-template>"
      "<portfolio-template type=\"1\" productid=\"8x10\" file=\"Plain12\" size=\"10x8\" cover=\"no\">Plain"
      "</portfolio-template></portfolio-templates><portfolio-optionals><proof-borders type=\"1\"/>"
      "<proof-captions type=\"1\"/><group-captions type=\"1\"/></portfolio-optionals></portfolio>";

QString stepName(int step)
{
    return QStringLiteral("proofing-designer-step%1").arg(step);
}

} // namespace

ScreenshotsProofingDesigner::ScreenshotsProofingDesigner(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{
}

QStringList ScreenshotsProofingDesigner::windowNames()
{
    QStringList names;
    for (int step = 0; step < ProofTabbedForm::StepCount; ++step)
        names.append(stepName(step));
    return names;
}

void ScreenshotsProofingDesigner::shoot()
{
    const QString first = stepName(0);
    m_run.begin(first);
    ImageProject *project = ImageMain::getProject();
    QTemporaryDir work;
    if (!project || !work.isValid()) {
        m_run.fail(first, QStringLiteral("no open project or no work folder for the catalogue"));
        return;
    }
    TemplateDesigner offScreen(nullptr, QSize(600, 600));
    const QByteArray sheet = test::LabArchiveFixture::templateArchive(
        test::portfolioSheetXml(project, &offScreen, 10.0, 8.0, 4, 3));
    const QByteArray cover = test::LabArchiveFixture::templateArchive(
        test::portfolioSheetXml(project, &offScreen, 10.0, 8.0, 1, 1));
    const QString zip = QDir(work.path()).filePath(QStringLiteral("lab.zip"));
    if (!test::writeArchive(zip, test::LabArchiveFixture::labZip(kDesignerCatalog, QByteArray(),
                                                                 {{"Book12", sheet, cover}, {"Plain12", sheet, {}}}))) {
        m_run.fail(first, QStringLiteral("could not write the portfolio catalogue"));
        return;
    }
    CatalogManager manager(zip);
    SystemCatalog catalog(manager);
    if (!catalog.initCatalog() || !catalog.hasFolioCatalog()) {
        m_run.fail(first, QStringLiteral("the portfolio catalogue did not read"));
        return;
    }
    std::shared_ptr<ImageGroup> group;
    for (const std::shared_ptr<ImageGroup> &each : project->getGroups()) {
        if (ProofLayout::groupIsValid(*each)) {
            group = each;
            break;
        }
    }
    if (!group) {
        m_run.fail(first, QStringLiteral("the project has no group without composites"));
        return;
    }

    ProofDesignTool tool(*project, catalog, m_window);
    tool.loadDesignTool();
    auto *window = qobject_cast<WizardPane *>(test::waitForWindow(kTitle, ScreenshotRun::WINDOW_DEADLINE_MS));
    auto *form = window ? qobject_cast<ProofTabbedForm *>(window->wizardForm()) : nullptr;
    if (!form) {
        m_run.fail(first, QStringLiteral("no window \"Proofing Designer\" after loading the designer"));
        tool.dropDesigner();
        return;
    }
    test::ProofWizardDriver driver(*form);
    screenshotInLoop([form] {
        test::typeInto(form->layoutNameList()->lineEdit(), QStringLiteral("Smith"));
        test::click(form->createButton());
    });
    for (int step = 0; step < ProofTabbedForm::StepCount; ++step) {
        const QString name = stepName(step);
        m_run.begin(name);
        if (step > 0)
            screenshotInLoop([&driver] { driver.pressNext(); });
        if (step == 1)
            screenshotInLoop([form, &group] {
                QTreeView *tree = form->projectTree();
                const QModelIndexList rows = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                                  group->getGroupName(), 1,
                                                                  Qt::MatchExactly | Qt::MatchRecursive);
                if (rows.isEmpty())
                    return;
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  tree->visualRect(rows.front()).center());
                test::click(form->moveButton());
            });
        if (step == 4 && !driver.waitForMode(ProofTabbedForm::ModeEditLayout, ScreenshotRun::WINDOW_DEADLINE_MS))
            m_run.fail(name, QStringLiteral("the layout of the Order step was not made"));
        if (form->step() != step) {
            m_run.fail(name, QStringLiteral("the wizard did not reach the step"));
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_run.save(name, window->grab());
        m_run.collectFaults(name);
    }
    m_run.begin(stepName(4));
    screenshotInLoop([&driver] { driver.pressStop(); });
    if (!test::waitForWindowGone(kTitle, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(stepName(4), QStringLiteral("the designer did not close"));
    m_run.collectFaults(stepName(4));
}

} // namespace orvella::screenshots
