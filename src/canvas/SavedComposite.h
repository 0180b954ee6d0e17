#pragma once

namespace orvella {

class DigitalCanvas;
class TemplateDesigner;

// The last saved state of the composite a designer shows, which "Don't Save" and "Save As" put
// back: backup.xml over template.xml, its crop masks handed back to the project's images, or a
// composite never saved deleted with its folder.
//
// Threads: as the designer (the GUI thread's).
class SavedComposite
{
public:
    // The composite's image is one of the project's.
    static bool isSavedInProject(const DigitalCanvas *canvas);
    // backup.xml back over template.xml, read back so that each image area writes its crop mask
    // into its record; with writeBack the read canvas's XML is written to its file again.
    static void restoreSavedState(TemplateDesigner &designer, bool writeBack);
    // The saved state comes back, or a never-saved composite is deleted; the designer closes it.
    static void discardChanges(TemplateDesigner &designer);
};

} // namespace orvella
