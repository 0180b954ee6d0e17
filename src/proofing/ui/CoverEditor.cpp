#include "proofing/ui/CoverEditor.h"

#include "base/AppState.h"
#include "labproducts/LabTemplateGroup.h"
#include "widgets/LightSurface.h"

namespace orvella {

CoverEditor::CoverEditor(FullScreenDesigner &container, QWidget *mainWindow, QWidget *parent)
    : StandaloneTemplateDesigner(container, mainWindow, parent)
{
    // The whole panel is the canvas area's light grey, whatever the theme.
    LightSurface::apply(this, kCanvasAreaColour);
}

void CoverEditor::openTemplateGroups()
{
    LabTemplateGroup::openLabTemplateGroups(designer(), AppState::getLabID());
}

QString CoverEditor::windowTitle(const QString &) const
{
    return QStringLiteral("Edit Cover Page");
}

} // namespace orvella
