/*
 * Builds a lab template designer with two thumbnail panels around it and keeps them in step with
 * the current project. The constructor hands the base class a factory for the three widgets, and
 * the template panel gets a callback that passes a file to the designer's swapCanvas. Setting a
 * project loads templates or closes the canvas, then decides whether the designer is enabled.
 * Closing runs in a fixed order: wait for a booking, save, close the canvas.
 */
#include "labproducts/ui/LabTemplateDesignerContainer.h"

#include "canvas/TemplateDesigner.h"
#include "labproducts/ui/LabDigitalTemplateThumbs.h"
#include "labproducts/ui/LabSavedCompositeThumbs.h"
#include "labproducts/ui/LabTemplateDesigner.h"

#include <QCoreApplication>

#include <utility>

namespace orvella {

LabTemplateDesignerContainer::LabTemplateDesignerContainer(QWidget *mainWindow, LightTableRoles roles)
    : FullScreenDesignerTab(mainWindow, std::move(roles), [mainWindow](FullScreenDesignerTab &tab) {
        Parts parts;
        auto *designer = new LabTemplateDesigner(tab, mainWindow, &tab);
        parts.designer = designer;
        parts.templates = new LabDigitalTemplateThumbs(
            designer->designer(), [designer](const QString &file) { designer->swapCanvas(file); }, &tab);
        parts.composites = new LabSavedCompositeThumbs(designer->designer(), &tab);
        return parts;
    })
{
    labDesigner()->setEnabled(false);
}

LabTemplateDesignerContainer::~LabTemplateDesignerContainer() = default;

LabTemplateDesigner *LabTemplateDesignerContainer::labDesigner() const
{
    // The cast is unchecked; it holds because the constructor's factory makes the designer panel a
    // LabTemplateDesigner.
    return static_cast<LabTemplateDesigner *>(designerPanel());
}

LabDigitalTemplateThumbs *LabTemplateDesignerContainer::labTemplates() const
{
    return static_cast<LabDigitalTemplateThumbs *>(getTemplateThumbs());
}

void LabTemplateDesignerContainer::setProject(ImageProject *project)
{
    rememberProject(project);
    LabTemplateDesigner *designer = labDesigner();
    if (project)
        loadTemplates();
    else
        designer->designer().closeCanvas();
    setProjectOfPanels(project);
    // Until a composite is opened or created there is nothing to design.
    designer->setEnabled(designer->designer().getDigitalCanvas() != nullptr);
}

bool LabTemplateDesignerContainer::close()
{
    // A booking under way holds the project: it ends before the project may go. Its end is
    // posted to this thread, which wakes the wait.
    while (labDesigner()->isOrdering())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    TemplateDesigner &core = labDesigner()->designer();
    // A refused save returns before closeCanvas(), so the composite stays open with its changes.
    if (!core.saveCurrentCanvas())
        return false;
    core.closeCanvas();
    return true;
}

bool LabTemplateDesignerContainer::closeDesigner()
{
    // A guard replaces close() altogether, including its wait for a booking and its save. An empty
    // function brings the default back.
    return m_closeGuard ? m_closeGuard() : close();
}

void LabTemplateDesignerContainer::setCloseGuard(std::function<bool()> guard)
{
    m_closeGuard = std::move(guard);
}

} // namespace orvella
