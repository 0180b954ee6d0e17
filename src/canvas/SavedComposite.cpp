/*
 * Takes back a designer's unsaved edits on disk and closes its canvas. discardChanges asks
 * isSavedInProject whether there is a saved state: if so, restoreSavedState brings it back,
 * otherwise the composite's folder is deleted. Failures while restoring are logged and not
 * returned, so the closing goes on regardless.
 */
#include "canvas/SavedComposite.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/XmlDocumentWriter.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/TemplateDesigner.h"
#include "project/ImageProject.h"

#include <pugixml.hpp>

namespace orvella {

bool SavedComposite::isSavedInProject(const DigitalCanvas *canvas)
{
    // The canvas's own project comes first, then the open one; a null canvas answers false.
    const ImageProject *project
        = canvas && canvas->getProject() ? canvas->getProject() : AppState::getProject();
    return project && canvas && !canvas->getImageDataID().isEmpty()
           && project->getImageData(canvas->getImageDataID()) != nullptr;
}

void SavedComposite::restoreSavedState(TemplateDesigner &designer, bool writeBack)
{
    // The designer must be showing a canvas. Without a backup file the restore reports success and
    // the XML file is read as it stands.
    const DigitalCanvas *canvas = designer.getDigitalCanvas();
    const IoStatus restored = designer.restoreBackupCanvasXml();
    if (!restored) {
        Console::errorLog(QStringLiteral(" COULD NOT RESTORE COMPOSITE ") + restored.errorMessage());
        return;
    }
    // The images' crop masks follow the saved composite again.
    const std::unique_ptr<TemplateDesigner> offScreen
        = TemplateDesigner::getRenderingInstance(designer.getImageMain(), QSize(600, 600));
    // Opened on a separate designer, declared first so that it outlives the canvas opened on it.
    DigitalCanvas::Result saved
        = DigitalCanvas::open(offScreen.get(), canvas->getProject(), canvas->getCanvasXmlFile(), false);
    if (!saved) {
        Console::errorLog(QStringLiteral(" COULD NOT READ SAVED COMPOSITE ") + saved.errorMessage());
        return;
    }
    for (ImageArea *area : saved.value()->getImageAreasList())
        area->updateImageDataCropSet();
    if (writeBack) {
        const IoStatus written
            = XmlDocumentWriter::write(*saved.value()->toXML(true, true), saved.value()->getCanvasXmlFile());
        if (!written)
            Console::errorLog(written.errorMessage());
    }
    saved.value()->flush();
}

void SavedComposite::discardChanges(TemplateDesigner &designer)
{
    DigitalCanvas *canvas = designer.getDigitalCanvas();
    canvas->removeAllImages();
    const bool saved = isSavedInProject(canvas);
    // Taken before closeCanvas, after which canvas is not touched again.
    const QString folder = canvas->getCanvasDir();
    if (saved)
        restoreSavedState(designer, false);
    designer.closeCanvas();
    if (!saved && !folder.isEmpty())
        FileUtils::deleteDir(folder);
}

} // namespace orvella
