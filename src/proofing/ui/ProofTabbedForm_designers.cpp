// The wizard's cover and sheet designer windows.

#include "proofing/ui/ProofTabbedForm.h"

#include "framework/WizardPane.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"
#include "proofing/ui/CoverDesigner.h"
#include "proofing/ui/ProofDesignTool.h"

#include <QGuiApplication>
#include <QScreen>

namespace orvella {

namespace {

// Opens and closes the cover and sheet designer windows over the wizard, at most one of each.
// Opening needs a current design and an image project: the window is created, given the commands
// for its save and back actions, handed the design and shown only once it has accepted it. While a
// designer is open the form is disabled, and closing the designer enables it again. Asking for a
// designer that is already open only raises its window.
constexpr int kDesignerSide = 800;

} // namespace

CoverDesigner *ProofTabbedForm::coverDesigner() const
{
    return m_coverDesigner.data();
}

CoverDesigner *ProofTabbedForm::sheetDesigner() const
{
    return m_sheetDesigner.data();
}

// Gives null when the studio holds no image project, so callers test the result before they use
// it.
CoverDesigner *ProofTabbedForm::makeDesignerWindow(const QString &saveTag, const QString &backTag)
{
    ImageProject *project = m_project.getImageProject();
    if (!project)
        return nullptr;
    auto *designer
        = new CoverDesigner(m_window, m_tool->designerRoles(), *project, m_window->contentPaneListener());
    designer->setSaveCommandTag(saveTag);
    designer->setBackCommandTag(backTag);
    return designer;
}

void ProofTabbedForm::showDesignerWindow(CoverDesigner *designer)
{
    designer->resize(kDesignerSide, kDesignerSide);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The centre less half the side gives the top left corner: an area of 1920 by 1040 at the
        // origin has its centre at (959, 519), which puts the window at (559, 119).
        const QRect area = screen->availableGeometry();
        designer->move(area.center() - QPoint(kDesignerSide / 2, kDesignerSide / 2));
    }
    designer->show();
    designer->raise();
}

bool ProofTabbedForm::loadCoverDesigner()
{
    if (m_coverDesigner) {
        m_coverDesigner->raise();
        m_coverDesigner->activateWindow();
        return false;
    }
    if (!m_design)
        return false;
    // Mode and enabled state change before the cover is opened, so the failure branch below has to
    // put both back.
    setEditDesignMode();
    setEnabled(false);
    CoverDesigner *designer = makeDesignerWindow(QStringLiteral("save-cover-designer"),
                                                 QStringLiteral("drop-cover-designer"));
    // A cover that cannot be opened leaves the portfolio as it was, editable again.
    if (!designer || !designer->editTemplateCover(*m_design)) {
        if (designer)
            designer->deleteLater();
        setEditLayoutMode();
        setEnabled(true);
        return true;
    }
    m_coverDesigner = designer;
    showDesignerWindow(designer);
    return true;
}

bool ProofTabbedForm::closeCoverDesigner(bool save)
{
    if (save && m_design) {
        m_design->saveCopyOfCoverCanvas();
        // The canvas copy is saved first, so that the layout loads the design with the new cover.
        if (m_layout)
            m_layout->loadDesign();
        m_designModified = true;
    }
    // Deletion waits for the event loop, so a designer whose own command led here can finish
    // handling it.
    if (m_coverDesigner)
        m_coverDesigner->deleteLater();
    m_coverDesigner = nullptr;
    setEnabled(true);
    setEditLayoutMode();
    return true;
}

bool ProofTabbedForm::loadSheetDesigner()
{
    if (m_sheetDesigner) {
        m_sheetDesigner->raise();
        m_sheetDesigner->activateWindow();
        return false;
    }
    if (!m_design)
        return false;
    CoverDesigner *designer = makeDesignerWindow(QStringLiteral("save-sheet-designer"),
                                                 QStringLiteral("drop-sheet-designer"));
    if (!designer)
        return false;
    // The form is still enabled here, so a refused sheet leaves only the new window to dispose of.
    if (!designer->editTemplateSheet(*m_design)) {
        designer->deleteLater();
        return false;
    }
    m_sheetDesigner = designer;
    setEnabled(false);
    showDesignerWindow(designer);
    return true;
}

bool ProofTabbedForm::closeSheetDesigner()
{
    if (m_sheetDesigner)
        m_sheetDesigner->deleteLater();
    m_sheetDesigner = nullptr;
    setEnabled(true);
    return true;
}

} // namespace orvella
