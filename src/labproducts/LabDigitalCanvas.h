#pragma once

#include "canvas/DigitalCanvas.h"

namespace orvella {

// The canvases of the lab products designer: DigitalCanvas documents made as the designer's, but
// ignoring every command of their pop-up and layer list, so a lab product keeps the layout its lab
// gave it. A canvas adds no data, so these are the DigitalCanvas factories with the switch set.
//
// Threads: as DigitalCanvas.
class LabDigitalCanvas
{
public:
    // A new blank composite of the project (DigitalCanvas::newCanvas).
    static DigitalCanvas::Result newCanvas(ImageProject *project, TemplateDesigner *designer);
    // A template.xml file (DigitalCanvas::open).
    static DigitalCanvas::Result open(TemplateDesigner *designer, ImageProject *project, const QString &file);
    // The canvas made a lab canvas.
    static DigitalCanvas::Result lab(DigitalCanvas::Result canvas);
    // From now on the canvas ignores every command of its pop-up and layer list.
    static void ignoreCommands(DigitalCanvas &canvas);
};

} // namespace orvella
