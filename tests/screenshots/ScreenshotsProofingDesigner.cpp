/*
 * Walks the portfolio wizard behind Tools > "Proofing" from its first step to its last and saves
 * one picture per step. The list of names and the shots both take their names from one helper and
 * their count from the form itself, so they stay in agreement. Project, catalogue and a usable
 * group are looked up before the menu is touched; after that a wizard driver presses the buttons,
 * and the form's own step number is checked before each picture. A failure is booked on the run
 * under the step it belongs to.
 */
#include "ScreenshotsProofingDesigner.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/ProofWizardDriver.h"
#include "support/UiDriver.h"

#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/ProofLayout.h"
#include "proofing/SystemCatalog.h"
#include "proofing/ui/ProofTabbedForm.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainLab.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

namespace orvella::screenshots {

namespace {

// Serves both to find the window after the menu choice and to wait until it is gone.
const QString kTitle = QStringLiteral("Proofing Designer");

// Steps count from 0, so the first picture is "proofing-designer-step0".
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
    // The demo lab's own portfolio catalogue, as a fresh installation offers it.
    const QString first = stepName(0);
    m_run.begin(first);
    ImageProject *project = ImageMain::getProject();
    const SystemCatalog *catalog = m_window->lab().systemCatalog();
    // Checked while no window is open yet, so returning here leaves nothing to close.
    if (!project || !catalog || !catalog->hasFolioCatalog()) {
        m_run.fail(first, QStringLiteral("no open project, or the lab offers no portfolio catalogue"));
        return;
    }
    // The first group that passes is taken, in the project's order; null after the loop means that
    // none did.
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

    test::chooseMenuItem(m_window, {QStringLiteral("Tools"), QStringLiteral("Proofing")});
    auto *window = qobject_cast<WizardPane *>(test::waitForWindow(kTitle, ScreenshotRun::WINDOW_DEADLINE_MS));
    // A null window, a window of another class and a wizard with another form all end as a null
    // form, hence the single failure below.
    auto *form = window ? qobject_cast<ProofTabbedForm *>(window->wizardForm()) : nullptr;
    if (!form) {
        m_run.fail(first, QStringLiteral("Tools > \"Proofing\" opened no window \"Proofing Designer\""));
        return;
    }
    test::ProofWizardDriver driver(*form);
    screenshotInLoop([form] {
        test::typeInto(form->controls().layoutNameList->lineEdit(), QStringLiteral("Smith"));
        test::click(form->createButton());
    });
    // Step 0 is shot where creating the portfolio left the form; each later round presses "Next"
    // once before its picture.
    for (int step = 0; step < ProofTabbedForm::StepCount; ++step) {
        const QString name = stepName(step);
        m_run.begin(name);
        if (step > 0)
            screenshotInLoop([&driver] { driver.pressNext(); });
        // The group is moved in after the form has arrived at step 1 and before that step's
        // picture, so the picture and the steps after it have images to work with.
        if (step == 1)
            screenshotInLoop([&driver, &group] { driver.moveIn(group->getGroupName()); });
        if (step == 4 && !driver.waitForMode(ProofTabbedForm::ModeEditLayout, ScreenshotRun::WINDOW_DEADLINE_MS))
            m_run.fail(name, QStringLiteral("the layout of the Order step was not made"));
        // Further presses would shoot steps under the wrong names, so the loop ends, but the
        // designer is still closed below.
        if (form->step() != step) {
            m_run.fail(name, QStringLiteral("the wizard did not reach the step"));
            break;
        }
        // A widget added to a shown form shows by a queued call, the form's layout by a posted
        // request: both are through before the picture.
        QCoreApplication::processEvents();
        // A null receiver sends the pending layout requests of every widget, nested ones included.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_run.save(name, window->grab());
        m_run.collectFaults(name);
    }
    // Closing has no picture of its own: what goes wrong here counts against step 4.
    m_run.begin(stepName(4));
    screenshotInLoop([&driver] { driver.pressStop(); });
    if (!test::waitForWindowGone(kTitle, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(stepName(4), QStringLiteral("the designer did not close"));
    m_run.collectFaults(stepName(4));
}

} // namespace orvella::screenshots
