/*
 * Drives the portfolio wizard from two values: the step on show and the mode, which tells what
 * task is running. Commands enter at handleActionEvent, and the result of handleCommand decides
 * whether the step and the window's buttons are redrawn. Generation runs in the design tool, which
 * is started here; the methods named for a finished stage set the next mode, start the next stage
 * where there is one, and redraw. The redraw is updateContent followed by updateConsole, in that
 * order, because refreshing a step can change the mode that the buttons depend on.
 */
#include "proofing/ui/ProofTabbedForm.h"

#include "framework/GuiThreadCheck.h"
#include "framework/InfoDialogPane.h"
#include "framework/WarnDialogPane.h"
#include "framework/WindowEvent.h"
#include "framework/WizardPane.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"
#include "proofing/ui/CoverDesigner.h"
#include "proofing/ui/FolioViewerForm.h"
#include "proofing/ui/ProofDesignStepForm.h"
#include "proofing/ui/ProofDesignTool.h"
#include "proofing/ui/ProofOptionsStepForm.h"

#include <QPushButton>
#include <QStandardItemModel>

namespace orvella {

// The window must not be null, as its listener is fetched at once. The tool may be null: its uses
// here are guarded, and makeTarget then starts nothing.
ProofTabbedForm::ProofTabbedForm(StudioProject &project,
                                 const FolioProofCatalog *catalog,
                                 WizardPane *window,
                                 ProofDesignTool *tool)
    : TabbedForm(window->contentPaneListener())
    , m_project(project)
    , m_catalog(catalog)
    , m_window(window)
    , m_tool(tool)
{
}

ProofTabbedForm::~ProofTabbedForm() = default;

bool ProofTabbedForm::loadWindowView()
{
    GuiThreadCheck::assertGuiThread("ProofTabbedForm::loadWindowView");
    TabbedForm::loadWindowView();
    // The panels are added in step order, 0 to 4, the same numbers that refreshStep and
    // updateConsole switch on. All five are built before updateContent, which reaches into their
    // controls.
    addTabbedForm(loadLayoutForm());
    addTabbedForm(loadFolioWizardGroupsForm());
    addTabbedForm(loadFolioWizardDesignForm());
    addTabbedForm(loadFolioWizardOptionForm());
    addTabbedForm(loadFolioWizardOrdersForm());
    setSinglePaneMode();
    updateContent(m_step);
    updateConsole(m_step);
    return true;
}

bool ProofTabbedForm::showWindowView()
{
    GuiThreadCheck::assertGuiThread("ProofTabbedForm::showWindowView");
    // The window keeps the form hidden until it is shown.
    show();
    return true;
}

bool ProofTabbedForm::dropWindowView()
{
    GuiThreadCheck::assertGuiThread("ProofTabbedForm::dropWindowView");
    m_designers.dropAll();
    // With no layout, makeTarget refuses to start and updateConsole does not offer Next on steps 0
    // and 1.
    m_layout = nullptr;
    m_design = nullptr;
    if (m_tool)
        m_tool->exitDesigner();
    return true;
}

void ProofTabbedForm::applyEnabledState()
{
    // Disabling the form disables its child controls too, so the design cannot be edited through
    // them while a task runs or a designer has it. The window's own buttons are set by
    // updateConsole instead. A mode not listed leaves the state as it was.
    switch (m_mode) {
    case ModeEditLayout:
    case ModeViewOrders:
        setEnabled(true);
        break;
    case ModeMakeLayout:
    case ModeMakeDesign:
    case ModeMakeOrders:
    case ModeMakeUpload:
    case ModeEditDesign:
        setEnabled(false);
        break;
    default:
        break;
    }
}

void ProofTabbedForm::updateContent(int step)
{
    GuiThreadCheck::assertGuiThread("ProofTabbedForm::updateContent");
    m_step = step;
    // Help pages are numbered by the zero-based step, so step 2 loads folio-wizard-2.htm.
    m_window->loadHelpWindowLink(QStringLiteral("folio-wizard-%1.htm").arg(step));
    applyEnabledState();
    // Remembered so that the enabled state is applied a second time only when the refresh itself
    // has changed the mode.
    const int before = m_mode;
    refreshStep(step);
    // Entering the Order step may start the layout generation, which disables the form at once.
    if (m_mode != before)
        applyEnabledState();
}

void ProofTabbedForm::refreshStep(int step)
{
    switch (step) {
    case 0:
        refreshLayoutForm();
        break;
    case 1:
        refreshGroupsForm();
        break;
    case 2:
        m_controls.designStep->refresh();
        break;
    case 3:
        m_controls.optionsStep->refresh();
        break;
    case 4:
        refreshOrdersForm();
        break;
    default:
        break;
    }
}

void ProofTabbedForm::updateConsole(int step)
{
    GuiThreadCheck::assertGuiThread("ProofTabbedForm::updateConsole");
    m_step = step;
    WizardPane &w = *m_window;
    const QString order = QStringLiteral("Order");
    const QString orderTip = QStringLiteral("Order the Product");
    // The text counts from one: step 2 is shown as "Step 3".
    const QString briefing = QStringLiteral("Step %1 of %2").arg(step + 1).arg(StepCount);
    // The mode comes before the step. Each case here sets the buttons and returns, so the rules by
    // step further down apply only to the remaining modes, such as plain editing of the layout.
    switch (m_mode) {
    case ModeMakeLayout:
        w.hushWizardBack();
        w.showWizardStop(QStringLiteral("Stop"), QStringLiteral("Stop layout generation."));
        w.hushWizardMake();
        w.hideWizardNext();
        return;
    case ModeMakeDesign:
        w.hushWizardBack();
        w.hushWizardStop();
        w.hushWizardMake();
        w.hushWizardNext();
        return;
    case ModeMakeOrders:
        w.hushWizardBack();
        w.showWizardStop(QStringLiteral("Stop"), QStringLiteral("Stop orders generation."));
        w.hushWizardMake();
        w.hushWizardNext();
        return;
    case ModeMakeUpload:
        w.hushWizardBack();
        w.showWizardStop(QStringLiteral("Stop"), QStringLiteral("Stop upload."));
        w.hushWizardMake();
        w.hushWizardNext();
        return;
    case ModeViewOrders:
        w.hushWizardBack();
        w.showWizardStop(QStringLiteral("Close"), QStringLiteral("Close the Designer"));
        w.showWizardMake(order, orderTip);
        w.hushWizardNext();
        w.updateBriefingText(briefing);
        w.hideProgressBar();
        return;
    case ModeEditDesign:
        w.hushWizardBack();
        w.showWizardStop();
        w.hushWizardMake();
        w.hushWizardNext();
        w.updateBriefingText(QStringLiteral("Editing design..."));
        return;
    default:
        break;
    }
    w.showWizardStop();
    // Starting point for the steps below; the Order step turns the button on again in the last
    // switch.
    w.hushWizardMake(order, orderTip);
    w.updateBriefingText(briefing);
    if (step == 0)
        w.hideWizardBack();
    else
        w.showWizardBack();
    switch (step) {
    case 0:
        if (m_layout)
            w.showWizardNext(false);
        else
            w.hushWizardNext();
        break;
    case 1:
        // The Groups step can be left forwards only once the layout holds at least one group set.
        if (m_layout && m_layout->getGroupSetCnt() > 0)
            w.showWizardNext(false);
        else
            w.hushWizardNext();
        break;
    case 2:
        // An open cover or sheet designer, or a window still processing, holds the user on this
        // step. This also takes back the Back button that was shown just above.
        if (m_designers.cover() || m_designers.sheet() || w.continueProcessing()) {
            w.hushWizardBack();
            w.hushWizardNext();
        } else {
            w.showWizardNext(false);
        }
        break;
    case 3:
        w.showWizardNext(false);
        break;
    default:
        w.showWizardMake(order, orderTip);
        w.hushWizardNext();
        break;
    }
}

void ProofTabbedForm::handleActionEvent(const WindowEvent &event)
{
    GuiThreadCheck::assertGuiThread("ProofTabbedForm::handleActionEvent");
    // Commands that arrive while m_refreshing is set are dropped whole, before they can change the
    // step or the design.
    if (m_refreshing)
        return;
    // False means that there is nothing to redraw, either because the command was not taken or
    // because it had no effect on the form.
    if (!handleCommand(event))
        return;
    updateContent(m_step);
    updateConsole(m_step);
    update();
}

// Returns true when the caller must redraw. Next and Back only change m_step here, and the redraw
// that follows shows the new step.
bool ProofTabbedForm::handleCommand(const WindowEvent &event)
{
    const QString &command = event.command;
    if (command == QLatin1String("exit-wizard")) {
        if (m_tool)
            m_tool->stopGeneration();
        return false;
    }
    if (command == QLatin1String("make-target"))
        return makeTarget();
    if (command == QLatin1String("stop-target"))
        return stopTarget();
    if (command == QLatin1String("next-wizard")) {
        // With five steps, step 4 is the last: 4 + 1 reaches the count and the command is ignored.
        // Back is bounded at 0 in the same way.
        if (m_step + 1 >= StepCount)
            return false;
        ++m_step;
        return true;
    }
    if (command == QLatin1String("back-wizard")) {
        if (m_step <= 0)
            return false;
        --m_step;
        return true;
    }
    if (command == QLatin1String("load-group"))
        return moveGroups();
    if (command == QLatin1String("make-layout"))
        return makeFolioLayout();
    if (command == QLatin1String("post-order")) {
        setOrderMethod(DigitalLayout::ORDER_METHOD_SEND);
        return true;
    }
    if (command == QLatin1String("save-order")) {
        setOrderMethod(DigitalLayout::ORDER_METHOD_FILES);
        return true;
    }
    if (command == QLatin1String("load-cover-designer"))
        return m_designers.loadCover();
    if (command == QLatin1String("load-sheet-designer"))
        return m_designers.loadSheet();
    // Both commands close the sheet designer alike, whereas the cover designer is told through a
    // flag whether it was saved or dropped.
    if (command == QLatin1String("save-sheet-designer") || command == QLatin1String("drop-sheet-designer"))
        return m_designers.closeSheet();
    if (command == QLatin1String("save-cover-designer"))
        return m_designers.closeCover(true);
    if (command == QLatin1String("drop-cover-designer"))
        return m_designers.closeCover(false);
    if (command == QLatin1String("studio-info"))
        return showStudioDialog();
    if (command == QLatin1String("shipto-info"))
        return showShipToDialog();
    // Commands not matched above are offered to the design step, and to the options step only if
    // the design step did not take them.
    return m_controls.designStep->handleStepCommand(event)
           || m_controls.optionsStep->handleStepCommand(event);
}

void ProofTabbedForm::showInfoDialog(const QString &message, const QString &title)
{
    InfoDialogPane dialog(nullptr, m_window, message, title);
    dialog.showDialogPane();
}

bool ProofTabbedForm::showWarnDialog(const QString &message, const QString &title)
{
    WarnDialogPane dialog(nullptr, m_window, message, title);
    dialog.showDialogPane();
    // The answer is read from the dialog after showDialogPane has returned, while the local object
    // still exists.
    return dialog.hasPassCode();
}

// ---- The task chain ------------------------------------------------------------------------------

bool ProofTabbedForm::makeTarget()
{
    if (!m_tool || !m_layout)
        return false;
    if (m_step == 2) {
        // The mode is set before the tool starts, so that a stage which reports back at once does
        // not have its new mode overwritten here.
        m_mode = ModeMakeDesign;
        m_tool->generateDesign();
        return true;
    }
    if (m_step == 4) {
        // A refused size ends the command before the mode changes, which leaves the form editable.
        if (!takeMaximumFileSize())
            return false;
        setMakeLayoutMode();
        m_tool->generateLayout();
        return true;
    }
    return false;
}

bool ProofTabbedForm::stopTarget()
{
    switch (m_mode) {
    case ModeMakeLayout:
    case ModeMakeOrders:
    case ModeMakeUpload:
        // The mode is left as it is; the result only asks for a redraw. In the other modes the
        // same command closes the designer, and false then keeps handleActionEvent from touching
        // the form afterwards.
        if (m_tool)
            m_tool->stopGeneration();
        m_window->stopProgressBar();
        return true;
    default:
        closeDesigner();
        return false;
    }
}

void ProofTabbedForm::closeDesigner()
{
    if (!m_tool)
        return;
    // Hiding is needed only for a window on show; the designer is dropped in either case.
    if (m_window->isVisible())
        m_tool->hideDesigner();
    m_tool->dropDesigner();
}

void ProofTabbedForm::dropGeneratedComposites()
{
    // Drops what the layout object holds but keeps m_layout itself set.
    if (m_layout)
        m_layout->dropLayout();
}

void ProofTabbedForm::layoutGenerated()
{
    GuiThreadCheck::assertGuiThread("ProofTabbedForm::layoutGenerated");
    // Set ahead of the redraw, which then enables the form and picks the buttons by step.
    setEditLayoutMode();
    if (FolioViewerForm *viewer = m_controls.designStep->folioViewer())
        viewer->loadFolioDesign(m_layout);
    // Cleared before updateContent, because refreshing the Order step may start a layout
    // generation and would otherwise find the design still marked as changed.
    m_designModified = false;
    m_window->stopProgressBar();
    updateContent(m_step);
    updateConsole(m_step);
}

void ProofTabbedForm::printsGenerated()
{
    GuiThreadCheck::assertGuiThread("ProofTabbedForm::printsGenerated");
    // Set before the orders start, for the same reason as in makeTarget, and before the redraw, so
    // that Stop is labelled for the orders.
    m_mode = ModeMakeOrders;
    if (m_tool)
        m_tool->generateOrders();
    updateContent(m_step);
    updateConsole(m_step);
}

void ProofTabbedForm::ordersGenerated()
{
    GuiThreadCheck::assertGuiThread("ProofTabbedForm::ordersGenerated");
    // An order saved as files ends here with a message. One that is to be sent goes on to the
    // upload, and uploadGenerated shows its message instead.
    if (m_layout && m_layout->getOrderMethod() == DigitalLayout::ORDER_METHOD_FILES) {
        showInfoDialog(QStringLiteral("Product order has been generated and saved."),
                       QStringLiteral("Product Generated"));
        setViewOrdersMode();
    } else {
        m_mode = ModeMakeUpload;
        if (m_tool)
            m_tool->generateUpload();
    }
    dropGeneratedComposites();
    updateContent(m_step);
    updateConsole(m_step);
}

void ProofTabbedForm::uploadGenerated()
{
    GuiThreadCheck::assertGuiThread("ProofTabbedForm::uploadGenerated");
    showInfoDialog(QStringLiteral("Product order has been created and uploaded."), QStringLiteral("Product Order"));
    // In this mode the redraw enables the form again and offers Close and Order, so the user can
    // order once more.
    setViewOrdersMode();
    m_window->stopProgressBar();
    updateContent(m_step);
    updateConsole(m_step);
}

void ProofTabbedForm::failedGeneration(const QString &message)
{
    GuiThreadCheck::assertGuiThread("ProofTabbedForm::failedGeneration");
    m_window->hideProgressBar();
    // The message is shown before the mode is reset and the form redrawn, so the controls are not
    // enabled again until showInfoDialog returns.
    showInfoDialog(message, QStringLiteral("Generation Error"));
    dropGeneratedComposites();
    // A failed layout is not run again by the refresh of the Order step that follows.
    if (m_mode == ModeMakeDesign)
        m_designModified = false;
    // Comes after the test of m_mode, whose value it replaces, and before the redraw, which relies
    // on the new mode.
    setEditLayoutMode();
    updateContent(m_step);
    updateConsole(m_step);
}

} // namespace orvella
