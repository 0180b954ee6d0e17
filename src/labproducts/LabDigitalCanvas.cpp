#include "labproducts/LabDigitalCanvas.h"

namespace orvella {

DigitalCanvas::Result LabDigitalCanvas::lab(DigitalCanvas::Result canvas)
{
    if (canvas)
        canvas.value()->editor().setActionsIgnored(true);
    return canvas;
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
