#pragma once

#include "base/IoResult.h"

#include <QString>

namespace pugi {
class xml_document;
}

namespace orvella {

class DigitalCanvas;
class TemplateDesigner;

// A library template's layout given to the composite a designer shows, its images kept: the
// questions an interactive designer asks first ("New or Swap?", "Different Aspect Ratios"), and
// the layout's shadow, frame and mask pictures brought into the composite's folder.
//
// Threads: as its designer (the GUI thread's).
class TemplateLayoutSwap
{
public:
    explicit TemplateLayoutSwap(TemplateDesigner &designer);

    // Asks, then swaps the layout or opens a new composite of the template's size.
    IoStatus swapInteractively(const QString &templateFile, const pugi::xml_document &document);
    // The template's layout (read as the layout canvas, and its document) given to the current
    // composite: its shadow and frame pictures and user masks copied into the composite's folder,
    // then saved, repainted and fitted to the views again.
    IoStatus applyTemplateLayout(const QString &templateFile,
                                 const DigitalCanvas &layout,
                                 const pugi::xml_document &document);
    // A template's side in inches as the new-composite dialog is offered it: "8", "8.5".
    static QString swapSizeText(double inches);

private:
    TemplateDesigner &m_designer;
};

} // namespace orvella
