/*
 * Passes the result of each DigitalCanvas factory through lab(), which sets the editor's ignore
 * switch before the caller receives the canvas.
 */
#include "labproducts/LabDigitalCanvas.h"

namespace orvella {

DigitalCanvas::Result LabDigitalCanvas::lab(DigitalCanvas::Result canvas)
{
    // A failed result holds no canvas, so it goes back unchanged with its error.
    if (canvas)
        ignoreCommands(*canvas.value());
    return canvas;
}

void LabDigitalCanvas::ignoreCommands(DigitalCanvas &canvas)
{
    canvas.m_editor.setActionsIgnored(true);
}

DigitalCanvas::Result LabDigitalCanvas::newCanvas(ImageProject *project, TemplateDesigner *designer)
{
    return lab(DigitalCanvas::newCanvas(project, designer));
}

DigitalCanvas::Result LabDigitalCanvas::open(TemplateDesigner *designer, ImageProject *project, const QString &file)
{
    return lab(DigitalCanvas::open(designer, project, file));
}

} // namespace orvella
