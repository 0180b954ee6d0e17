/*
 * Works on the canvas being designed and carries out what changes its files or its view: saving
 * with masks, thumbnail and backup, and zooming. saveComposite is the main path: shadow, image,
 * text and opacity masks first, then the XML through saveCanvas, then the preview and the
 * project's record, and last the backup that discarding returns to. m_operation tells
 * showOutOfMemoryError what was under way when memory ran out, so it is set before the work
 * begins. The views are optional, and calls to them are guarded.
 */
#include "canvas/TemplateDesigner.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/OutOfMemoryText.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/XmlDocumentWriter.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "canvas/DesignerViews.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/SavedComposite.h"
#include "canvas/TextLayer.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "labproducts/DesignerPreferences.h"
#include "project/ImageProject.h"
#include "templates/CompositeSaveManager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>
#include <new>

namespace orvella {

namespace {

// A zoom step taken: the views fit the canvas again and hear of the change. Running out of memory
// meanwhile shows the designer's message, which puts the previous zoom back.
void fitViewsToZoom(TemplateDesigner &designer, DesignerViews *views, TemplateDesigner::Operation &operation)
{
    if (!views)
        return;
    try {
        // Stays Zooming when revalidateCanvasSize throws, since the next assignment is then
        // skipped; showOutOfMemoryError needs that to pick the zoom message and undo the step.
        operation = TemplateDesigner::Operation::Zooming;
        views->revalidateCanvasSize();
        operation = TemplateDesigner::Operation::None;
    } catch (const std::bad_alloc &) {
        designer.showOutOfMemoryError();
    }
    // Reached on both paths, so the views learn the zoom that finally holds, new or put back.
    views->zoomChanged();
}

} // namespace

// m_canvasContainer and m_undoHistory are given m_windowLink, so the class has to declare it ahead
// of them: members are built in declaration order, not in the order of this list. *this is handed
// out before the designer is complete.
TemplateDesigner::TemplateDesigner(QWidget *mainWindow, const QSize &viewSize)
    : m_windowLink(*this, mainWindow)
    , m_canvasContainer(m_windowLink, viewSize)
    , m_undoHistory(*this, m_windowLink)
    , m_layoutSwap(*this)
{}

std::unique_ptr<TemplateDesigner> TemplateDesigner::getRenderingInstance(QWidget *mainWindow,
                                                                         const QSize &viewSize)
{
    auto designer = std::make_unique<TemplateDesigner>(mainWindow, viewSize);
    designer->m_renderingInstance = true;
    return designer;
}

void TemplateDesigner::setAddingLayer(bool adding)
{
    m_addingLayer = adding;
    if (m_windowLink.getViews())
        m_windowLink.getViews()->setAddingLayer(adding);
}

void TemplateDesigner::setEditText(bool editing)
{
    m_editingText = editing;
    if (m_windowLink.getViews())
        m_windowLink.getViews()->setEditText(editing);
}

void TemplateDesigner::setToolsToLayerValues(Layer *layer)
{
    if (m_windowLink.getViews())
        m_windowLink.getViews()->setToolsToLayerValues(layer);
}

void TemplateDesigner::setToolsToDefaultValues()
{
    if (m_windowLink.getViews())
        m_windowLink.getViews()->setToolsToDefaultValues();
}

void TemplateDesigner::updatedSelectedLayerPosition()
{
    if (m_windowLink.getViews())
        m_windowLink.getViews()->updatedSelectedLayerPosition();
}

void TemplateDesigner::removeTextFieldFocus()
{
    if (m_windowLink.getViews())
        m_windowLink.getViews()->removeTextFieldFocus();
}

void TemplateDesigner::closeEffectsMenu()
{
    if (m_windowLink.getViews())
        m_windowLink.getViews()->closeEffectsMenu();
}

void TemplateDesigner::editImage(const std::shared_ptr<ImageData> &image,
                                 const std::shared_ptr<CropSet> &crop,
                                 ImageArea *area)
{
    if (m_windowLink.getViews())
        m_windowLink.getViews()->editImage(image, crop, area);
}

// One object shared by all designers, made on the first call.
DesignerPreferences &TemplateDesigner::getPreferences()
{
    static DesignerPreferences preferences;
    return preferences;
}

CompositeSaveManager &TemplateDesigner::getSaveManager()
{
    return CompositeSaveManager::getSaveManager();
}

// Goes by the project open in AppState, not by the canvas's own; empty when none is open.
QString TemplateDesigner::getProjectTemplateDir()
{
    const ImageProject *project = AppState::getProject();
    if (!project)
        return QString();
    return FileUtils::makeDirExist(QDir(project->getProjectDir()).filePath(QStringLiteral("Templates")));
}

// Stops at the first area that fails; masks written before it are not taken back. An interrupted
// save arrives as an exception and is turned into an ordinary failure, while std::bad_alloc passes
// through to the caller, which has its own message for it.
IoStatus TemplateDesigner::generateImageMasks(DigitalCanvas &canvas)
{
    try {
        for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
            for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas()) {
                const IoStatus written = area->generateImageMasks();
                if (!written)
                    return written;
            }
        }
    } catch (const ImageAreaShape::SaveInterruptedException &interrupted) {
        return IoStatus::failure(QString::fromUtf8(interrupted.what()));
    }
    return IoStatus::success();
}

IoStatus TemplateDesigner::generateImageShadowMasks(DigitalCanvas &canvas)
{
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
        ImageShadow *shadow = layer->getShadow();
        // The same test as in getNumHighResFilesToUpdate, so a count of zero there means this loop
        // would write nothing.
        if (shadow && shadow->isShadowModified()) {
            const IoStatus saved = shadow->saveShadow();
            if (!saved)
                return saved;
        }
    }
    return IoStatus::success();
}

// Keeps two bad ends apart: a failed write stops the loop and comes back as a status, while a text
// that did not fit yields false and the remaining layers are still written.
IoResult<bool> TemplateDesigner::generateTextLayerMasks(DigitalCanvas &canvas)
{
    bool fitted = true;
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
        if (auto *text = dynamic_cast<TextLayer *>(layer.get())) {
            const IoResult<bool> written = text->generateTextImageMasks();
            if (!written)
                return written.status();
            fitted = written.value() && fitted;
        }
    }
    return fitted;
}

IoStatus TemplateDesigner::generateLayerOpacityMasks(DigitalCanvas &canvas)
{
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
        // A changed layer is written even at 1.0. One at 0.5 that was not changed is written when
        // it has no stored file and skipped when it has one.
        if (layer->isOpacityChanged()
            || (layer->getOpacity() != 1.0f && layer->getStoredOpacityMaskFile().isEmpty())) {
            const IoStatus written = layer->generateOpacityMask();
            if (!written)
                return written;
        }
    }
    return IoStatus::success();
}

int TemplateDesigner::getNumMaskFiles(const DigitalCanvas &canvas) const
{
    int files = 0;
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
        for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
            files += area->getShapeObject().getNumMaskFiles();
    }
    return files;
}

// saveComposite takes a count above zero as a reason to save even if the canvas itself is
// unmodified.
int TemplateDesigner::getNumHighResFilesToUpdate() const
{
    if (!m_canvas)
        return 0;
    return int(std::count_if(m_canvas->getLayers().begin(), m_canvas->getLayers().end(), [](const auto &layer) {
        return layer->getShadow() && layer->getShadow()->isShadowModified();
    }));
}

IoStatus TemplateDesigner::saveCanvas()
{
    return m_canvas ? saveCanvas(*m_canvas) : IoStatus::success();
}

IoStatus TemplateDesigner::saveCanvas(DigitalCanvas &canvas)
{
    if (canvas.getCanvasDir().isEmpty())
        return IoStatus::failure(QStringLiteral("The composite has no folder"));
    try {
        const std::shared_ptr<const pugi::xml_document> document(canvas.toXML(true, true));
        // Undo entries are taken for the designer's own canvas in an interactive window, not for
        // other canvases passed in. The entry is added before the write, so it remains when the
        // write fails; history and file share this one document, hence the const.
        if (&canvas == m_canvas && m_windowLink.isInteractive())
            addUndo(document);
        const IoStatus written = XmlDocumentWriter::write(*document, canvas.getCanvasXmlFile());
        if (!written)
            return written;
        // Such a composite also gets an empty file named brn in its folder, and a failure to write
        // it fails the save although the XML is already written.
        if (canvas.getParentTemplateName().contains(QLatin1String("Brantlow Gallery")))
            return FileUtils::writeFile(QDir(canvas.getCanvasDir()).filePath(QStringLiteral("brn")),
                                        QByteArray());
        return IoStatus::success();
    } catch (const std::bad_alloc &) {
        // At saveComposite's XML step the failure returned below is then just logged, so the user
        // gets one message, not two.
        showOutOfMemoryError();
        return IoStatus::failure(QStringLiteral("Unable to Save Composite"));
    }
}

// True means that nothing needed saving, the save worked, or the changes were discarded. False
// means cancelled, failed, or saved with a text cut off.
bool TemplateDesigner::saveComposite(bool ask)
{
    if (!m_canvas)
        return true;
    const int shadows = getNumHighResFilesToUpdate();
    if (!m_canvas->isCanvasModified() && shadows == 0)
        return true;
    if (ask) {
        const IoResult<UserDialogs::Answer> answer
            = Question(m_windowLink.dialogParent(),
                       QStringLiteral("Save Composite?"),
                       QStringLiteral(
                           "<html>Your composite image has been modified. <p>Would you like to save it now?"))
                  .kind(UserDialogs::QUESTION_MESSAGE)
                  .buttons(
                      {QStringLiteral("Cancel"), QStringLiteral("Don't Save"), QStringLiteral("Save Now")})
                  .defaultButton(2)
                  .ask();
        // Options follow the buttons: 0 cancels, 1 discards, 2 saves. A dialog that failed counts
        // as closed and, like Cancel, ends the call without saving.
        const int option = answer ? answer.value().option : UserDialogs::CLOSED_OPTION;
        if (option == 1) {
            SavedComposite::discardChanges(*this);
            return true;
        }
        if (option != 2)
            return false;
    }
    // Whatever the alignment check ends with, the save goes on.
    if (m_windowLink.getViews())
        m_windowLink.getViews()->verifyBeforeSave();
    // Resets the operation on leaving the method, thus after the switch below:
    // showOutOfMemoryError there must still find Saving or UpdatingThumbnail.
    struct Saving
    {
        Operation &operation;
        ~Saving() { operation = Operation::None; }
    } saving{m_operation};
    m_operation = Operation::Saving;

    // The document steps; an interactive designer runs them behind its "Saving" message.
    enum class Outcome { Saved, Failed, ThumbnailFailed, OutOfMemory };
    Outcome outcome = Outcome::Saved;
    IoStatus status = IoStatus::success();
    bool textsFitted = true;
    // Results go out through the captured locals, and bad_alloc is caught inside, so it does not
    // have to cross runWhileSaving.
    const auto steps = [&] {
        try {
            // The masks are written here: the save manager's workers are for a designer that
            // hands them on.
            status = shadows > 0 ? generateImageShadowMasks(*m_canvas) : IoStatus::success();
            if (status)
                status = generateImageMasks(*m_canvas);
            // A text cut off at its file's edge has shown its warning; the save goes on and fails.
            if (status) {
                const IoResult<bool> texts = generateTextLayerMasks(*m_canvas);
                status = texts.status();
                textsFitted = texts && texts.value();
            }
            if (status)
                status = generateLayerOpacityMasks(*m_canvas);
            // The XML comes after the masks, so a mask that fails leaves the former XML file
            // untouched.
            if (status)
                status = saveCanvas(*m_canvas);
            if (!status) {
                outcome = Outcome::Failed;
                return;
            }
            // From here the composite's XML is on disk; changing the operation makes a memory
            // shortage report a thumbnail problem rather than a lost save.
            m_operation = Operation::UpdatingThumbnail;
            status = updateProjectCompositeImage();
            // The backup waits until here because updateProjectCompositeImage may write the XML
            // again after importing the picture, and the copy has to include that.
            if (status)
                status = backupCanvasXml();
            if (!status)
                outcome = Outcome::ThumbnailFailed;
        } catch (const std::bad_alloc &) {
            outcome = Outcome::OutOfMemory;
        }
    };
    // The switch below reads what steps stored, so runWhileSaving has to return after steps has
    // finished, not before.
    if (m_windowLink.isInteractive())
        m_windowLink.getViews()->runWhileSaving(steps);
    else
        steps();

    switch (outcome) {
    case Outcome::Saved:
        return textsFitted;
    case Outcome::Failed:
        Console::log(QStringLiteral("ERROR SAVING COMPOSITE ") + status.errorMessage());
        return false;
    case Outcome::OutOfMemory:
        showOutOfMemoryError();
        return false;
    case Outcome::ThumbnailFailed:
        break;
    }
    UiUtils::showMessageAndWait(
        m_windowLink.dialogParent(),
        QStringLiteral(
            "<html>There was an error trying to update this composite's <p>thumbnail image. Please "
            "note that the composite information  <p>was saved successfully, so you should not "
            "loose any of <p>your modifications. Please try to close ")
            + DataHome::getApplicationName() + QStringLiteral(", <p>")
            + QStringLiteral("re-open this composite image, and then save it again. If <p>")
            + QStringLiteral("this continues to be a problem, please report the following <p>")
            + QStringLiteral("error to Orvella: <p><p>") + status.errorMessage(),
        QStringLiteral("Error Updating Thumbnail"),
        UserDialogs::WARNING_MESSAGE);
    return false;
}

// Needs the XML saved beforehand: the preview canvas is opened from the file, not from m_canvas's
// state in memory. The picture then goes to the low-resolution file, and either refreshes the
// known record or is imported as a new one.
IoStatus TemplateDesigner::updateProjectCompositeImage()
{
    if (!m_canvas)
        return IoStatus::success();
    ImageProject *project = m_canvas->getProject() ? m_canvas->getProject() : AppState::getProject();
    const int size = ImagePreferences::getLowResSize();
    DigitalCanvas::Result preview
        = DigitalCanvas::open(this, project, m_canvas->getCanvasXmlFile(), false, size);
    if (!preview)
        return preview.status();
    preview.value()->setSize(preview.value()->getCanvasDimension());
    const QImage picture = preview.value()->generateLowResImage();
    preview.value()->flush();
    if (picture.isNull())
        return IoStatus::failure(QStringLiteral("Unable to render the composite's preview"));
    const ImageStatus written = ImageUtils::saveJPEG(picture, m_canvas->getLowResImageFile(), 0.95f);
    if (!written)
        return IoStatus::failure(m_canvas->getLowResImageFile(), written.errorMessage());

    // Null without a project, without an ID, or when the project does not know the ID; all three
    // lead to the import, which itself fails if no project is open.
    const std::shared_ptr<ImageData> record
        = project && !m_canvas->getImageDataID().isEmpty() ? project->getImageData(m_canvas->getImageDataID())
                                                            : nullptr;
    if (record) {
        const ImageStatus refreshed = record->updateImages();
        if (!refreshed)
            return IoStatus::failure(refreshed.errorMessage());
        project->notifyListeners();
    } else {
        const IoStatus imported = importCanvasIntoProject();
        if (!imported)
            return imported;
    }
    notifyCompositeUpdatedListeners(*m_canvas);
    // Cleared last: an earlier return leaves the flag as it was, so a modified composite is still
    // offered for saving.
    m_canvas->setCanvasModified(false);
    return IoStatus::success();
}

IoStatus TemplateDesigner::importCanvasIntoProject()
{
    ImageProject *project = m_canvas ? (m_canvas->getProject() ? m_canvas->getProject() : AppState::getProject())
                                     : nullptr;
    if (!project)
        return IoStatus::failure(QStringLiteral("No project is open for the composite"));
    const ImageResult<std::shared_ptr<ImageData>> imported = project->importImage(
        m_canvas->getLowResImageFile(), m_canvas->getImageDataName(), QDateTime::currentMSecsSinceEpoch(), true);
    if (!imported)
        return IoStatus::failure(imported.errorMessage());
    const std::shared_ptr<ImageData> &record = imported.value();
    record->setIsCompositeImage(true);
    // The ID goes into the canvas before the XML is written again;
    // SavedComposite::isSavedInProject goes by it to tell a saved composite from one never saved.
    m_canvas->setImageDataID(record->getID());
    const IoStatus saved = saveCanvas(*m_canvas);
    // Told even when the save failed, because the project already holds the new image.
    project->notifyListeners();
    return saved;
}

QString TemplateDesigner::getBackupCanvasXmlFile() const
{
    return m_canvas ? QDir(m_canvas->getCanvasDir()).filePath(QStringLiteral("backup.xml")) : QString();
}

IoStatus TemplateDesigner::backupCanvasXml()
{
    if (!m_canvas || !QFileInfo::exists(m_canvas->getCanvasXmlFile()))
        return IoStatus::success();
    return FileUtils::copyFile(m_canvas->getCanvasXmlFile(), getBackupCanvasXmlFile());
}

IoStatus TemplateDesigner::restoreBackupCanvasXml()
{
    // A missing backup is no error: the XML file then stays as it is.
    if (!m_canvas || !QFileInfo::exists(getBackupCanvasXmlFile()))
        return IoStatus::success();
    return FileUtils::copyFile(getBackupCanvasXmlFile(), m_canvas->getCanvasXmlFile());
}

// A listener added twice is called once. The list holds plain pointers, so a listener has to be
// removed before it is destroyed.
void TemplateDesigner::addCompositeUpdatedListener(CompositeUpdatedListener *listener)
{
    if (std::find(m_compositeUpdatedListeners.begin(), m_compositeUpdatedListeners.end(), listener)
        == m_compositeUpdatedListeners.end())
        m_compositeUpdatedListeners.push_back(listener);
}

void TemplateDesigner::removeCompositeUpdatedListener(CompositeUpdatedListener *listener)
{
    m_compositeUpdatedListeners.erase(
        std::remove(m_compositeUpdatedListeners.begin(), m_compositeUpdatedListeners.end(), listener),
        m_compositeUpdatedListeners.end());
}

void TemplateDesigner::notifyCompositeUpdatedListeners(DigitalCanvas &canvas)
{
    // Runs over a copy, so listeners may add or remove themselves during the call. One removed
    // meanwhile is still called in this round and has to be alive.
    for (CompositeUpdatedListener *listener : std::vector(m_compositeUpdatedListeners))
        listener->compositeUpdated(canvas);
}

void TemplateDesigner::showOutOfMemoryError()
{
    // Another thread's call waits here until the first has shown its message; it then finds the
    // operation None, unless a new one began, and shows nothing.
    const std::lock_guard lock(m_memoryMessage);
    QString title;
    QString message;
    switch (m_operation) {
    case Operation::Saving:
        title = QStringLiteral("Unable to Save Composite");
        message
            = QStringLiteral("<html>There is not enough available memory to save the current composite. <p>"
                             "The program will now try to free up more memory, so future attempts may <p>"
                             "work, but it is not guaranteed. <p>");
        // Saved again later.
        if (m_canvas)
            m_canvas->setCanvasModified(true);
        break;
    case Operation::UpdatingThumbnail:
        title = QStringLiteral("Error Updating Thumbnail");
        message = QStringLiteral("<html>There was not enough memory to update this composite's thumbnail <p>"
                                 "image. The program will now try to free up more memory, so future <p>"
                                 "attempts may work, but it is not guaranteed. Please note that the <p>"
                                 "composite information was saved successfully, so you should not <p>"
                                 "loose any of your modifications. <p>");
        break;
    case Operation::Zooming:
        // Zoom 2 after a step from 1 goes back to 1. When both are equal there is nothing to undo,
        // and the empty title suppresses the message.
        if (m_zoom != m_previousZoom) {
            title = QStringLiteral("Zoom Operation Failed");
            message = QStringLiteral(
                "<html>There is not enough available memory to perform the requested zoom <p>"
                "operation. The program will now try to free up more memory, so future <p>"
                "attempts may work, but it is not guaranteed. <p>");
            m_zoom = m_previousZoom;
            if (m_windowLink.getViews())
                m_windowLink.getViews()->revalidateCanvasSize();
        }
        break;
    case Operation::None:
        break;
    }
    m_operation = Operation::None;
    // Set in every case, also when no message is shown.
    m_outOfMemory = true;
    if (m_windowLink.getViews() && !title.isEmpty())
        m_windowLink.getViews()->showOutOfMemoryError(title, message + OutOfMemoryText::allocateMoreMemory());
}

void TemplateDesigner::zoomIn()
{
    if (!m_canvas || m_zoom >= 4.0f)
        return;
    // Kept before the change, as showOutOfMemoryError returns to it.
    m_previousZoom = m_zoom;
    m_zoom *= 2.0f;
    fitViewsToZoom(*this, m_windowLink.getViews(), m_operation);
}

void TemplateDesigner::zoomOut()
{
    if (!m_canvas || m_zoom <= 0.25f)
        return;
    m_previousZoom = m_zoom;
    m_zoom /= 2.0f;
    fitViewsToZoom(*this, m_windowLink.getViews(), m_operation);
}

bool TemplateDesigner::setZoom(float zoom)
{
    // The whole part of 8 / zoom has to be even: 1 gives 8 and passes, 3 gives 2 and passes, 1.5
    // gives 5 and is refused. The range is tested first, which also keeps zero out of the
    // division.
    if (!m_canvas || zoom < 0.25f || zoom > 4.0f || int(std::trunc(8.0 / zoom)) % 2 != 0)
        return false;
    m_zoom = zoom;
    if (m_windowLink.getViews())
        m_windowLink.getViews()->revalidateCanvasSize();
    return true;
}

void TemplateDesigner::setWindowTitle(const QString &name)
{
    if (m_windowLink.isInteractive())
        m_windowLink.getViews()->showWindowTitle(m_windowLink.getViews()->windowTitle(name));
}

} // namespace orvella
