/*
 * Opens, centres and tears down two designer windows, keeping at most one live window for the
 * cover and one for the sheet. Each load builds a window, asks it to edit the current design and
 * stores the pointer only once that has worked, so a failed open leaves nothing to raise on the
 * next try. The matching close schedules the deletion, empties the pointer at once and gives the
 * wizard back to the user.
 */
#include "proofing/ui/ProofDesignerWindows.h"

#include "framework/WizardPane.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"
#include "proofing/ui/CoverDesigner.h"
#include "proofing/ui/ProofDesignTool.h"
#include "proofing/ui/ProofTabbedForm.h"

#include <QGuiApplication>
#include <QScreen>

namespace orvella {

namespace {

constexpr int kDesignerSide = 800;

} // namespace

ProofDesignerWindows::ProofDesignerWindows(ProofTabbedForm &form, StudioProject &project)
    : m_form(form)
    , m_project(project)
{}

ProofDesignerWindows::~ProofDesignerWindows()
{
    // Deleted at once rather than later, since this object is going too. A window that has already
    // been destroyed reads as null here, and deleting null does nothing.
    delete m_cover.data();
    delete m_sheet.data();
}

CoverDesigner *ProofDesignerWindows::cover() const
{
    return m_cover.data();
}

CoverDesigner *ProofDesignerWindows::sheet() const
{
    return m_sheet.data();
}

// Gives null when there is no image project to draw from, which both loads handle as a failed
// open. The two tags are the commands the window sends for saving and for going back.
CoverDesigner *ProofDesignerWindows::makeWindow(const QString &saveTag, const QString &backTag)
{
    ImageProject *project = m_project.getImageProject();
    if (!project)
        return nullptr;
    WizardPane *window = m_form.window();
    auto *designer = new CoverDesigner(window, m_form.m_tool->designerRoles(), *project, window->contentPaneListener());
    designer->setSaveCommandTag(saveTag);
    designer->setBackCommandTag(backTag);
    return designer;
}

void ProofDesignerWindows::showWindow(CoverDesigner *designer)
{
    designer->resize(kDesignerSide, kDesignerSide);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The window's top left corner is half its side away from the screen's centre: with the
        // centre at (959, 519) it goes to (559, 119).
        designer->move(area.center() - QPoint(kDesignerSide / 2, kDesignerSide / 2));
    }
    designer->show();
    designer->raise();
}

bool ProofDesignerWindows::loadCover()
{
    if (m_cover) {
        m_cover->raise();
        m_cover->activateWindow();
        return false;
    }
    ProofDesign *design = m_form.currentDesign();
    if (!design)
        return false;
    // The wizard changes mode before the window exists, so the failure branch below has to undo
    // both calls.
    m_form.setEditDesignMode();
    m_form.setEnabled(false);
    CoverDesigner *designer
        = makeWindow(QStringLiteral("save-cover-designer"), QStringLiteral("drop-cover-designer"));
    // A cover that cannot be opened leaves the portfolio as it was, editable again.
    if (!designer || !designer->editTemplateCover(*design)) {
        if (designer)
            designer->deleteLater();
        m_form.setEditLayoutMode();
        m_form.setEnabled(true);
        return true;
    }
    m_cover = designer;
    showWindow(designer);
    return true;
}

bool ProofDesignerWindows::closeCover(bool save)
{
    if (ProofDesign *design = m_form.currentDesign(); save && design) {
        // The design takes its copy of the cover canvas before the layout loads the design,
        // otherwise the layout would load the cover from before the edit.
        design->saveCopyOfCoverCanvas();
        if (ProofLayout *layout = m_form.currentLayout())
            layout->loadDesign();
        m_form.m_designModified = true;
    }
    if (m_cover)
        m_cover->deleteLater();
    // deleteLater leaves the window alive until the event loop runs, so without this a loadCover
    // called straight away would raise the dying window instead of building a new one.
    m_cover = nullptr;
    m_form.setEnabled(true);
    m_form.setEditLayoutMode();
    return true;
}

bool ProofDesignerWindows::loadSheet()
{
    if (m_sheet) {
        m_sheet->raise();
        m_sheet->activateWindow();
        return false;
    }
    ProofDesign *design = m_form.currentDesign();
    if (!design)
        return false;
    CoverDesigner *designer
        = makeWindow(QStringLiteral("save-sheet-designer"), QStringLiteral("drop-sheet-designer"));
    if (!designer)
        return false;
    // The wizard is not touched until the sheet has opened, so a failure here has only the new
    // window to discard.
    if (!designer->editTemplateSheet(*design)) {
        designer->deleteLater();
        return false;
    }
    m_sheet = designer;
    m_form.setEnabled(false);
    showWindow(designer);
    return true;
}

bool ProofDesignerWindows::closeSheet()
{
    if (m_sheet)
        m_sheet->deleteLater();
    m_sheet = nullptr;
    m_form.setEnabled(true);
    return true;
}

void ProofDesignerWindows::dropAll()
{
    for (CoverDesigner *designer : {m_cover.data(), m_sheet.data()}) {
        if (designer) {
            // Hidden first, because a window waiting for deleteLater would otherwise stay on
            // screen until then.
            designer->hide();
            designer->deleteLater();
        }
    }
    m_cover = nullptr;
    m_sheet = nullptr;
}

} // namespace orvella
