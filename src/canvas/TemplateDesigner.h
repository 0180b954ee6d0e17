#pragma once

#include "base/IoResult.h"
#include "canvas/DesignerCanvasContainer.h"
#include "canvas/DesignerTemplateLibrary.h"
#include "canvas/DesignerUndoHistory.h"
#include "canvas/DesignerWindowLink.h"
#include "canvas/TemplateLayoutSwap.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QWidget;

namespace pugi {
class xml_document;
}

namespace orvella {

class AllTemplatesGroup;
class CompositeSaveManager;
class DesignerPreferences;
class DesignerViews;
class DigitalCanvas;
class CropSet;
class ImageArea;
class ImageData;
class Layer;
class TemplateGroup;

// The composite designer's core: what a canvas asks of the designer that owns it, with no window.
// The designer's panel is a view over it (DesignerViews); an off-screen designer has no views and
// answers with its own switches and view size. The project comes from AppState. Its tie to the
// windows (DesignerWindowLink), the size its canvas may take (DesignerCanvasContainer), the undo
// history (DesignerUndoHistory), the template library (DesignerTemplateLibrary) and the layout
// swap (TemplateLayoutSwap) are collaborators it owns.
//
// Threads: a designer belongs to the thread that uses its canvases. An off-screen designer and its
// canvases may live on a worker from construction to flush; the views are called from the
// canvas's thread and from the image areas' scale jobs.
class TemplateDesigner
{
public:
    // What the designer is doing, which picks its out-of-memory message.
    enum class Operation { None, Saving, UpdatingThumbnail, Zooming };

    // A designer without a window; mainWindow (not owned, may be null) only owns later views.
    TemplateDesigner(QWidget *mainWindow, const QSize &viewSize);
    ~TemplateDesigner();
    TemplateDesigner(const TemplateDesigner &) = delete;
    TemplateDesigner &operator=(const TemplateDesigner &) = delete;

    // A designer made only to build and render composites off screen; its canvases load no
    // client-only layers.
    static std::unique_ptr<TemplateDesigner> getRenderingInstance(QWidget *mainWindow, const QSize &viewSize);
    bool isRenderingInstance() const { return m_renderingInstance; }

    // The main window (not owned, may be null): the owner of later views and of off-screen work.
    QWidget *getImageMain() const { return m_windowLink.getMainWindow(); }
    // The views that host the designer (not owned); null off screen. A designer with views that
    // is no rendering instance is interactive: it keeps undo snapshots, asks before dropping
    // changes and sets window titles.
    DesignerViews *getContainer() const { return m_windowLink.getViews(); }
    void setContainer(DesignerViews *views) { m_windowLink.setViews(views); }
    // The views' window, else the main window: the owner of the designer's questions.
    QWidget *getParentWindow() const { return m_windowLink.dialogParent(); }

    // What answers the size the canvas may take: the views', or the view size given off screen.
    const DesignerCanvasContainer &getCanvasContainer() const { return m_canvasContainer; }
    // The view size of a designer without views: what the next canvas it reads is fitted into.
    void setContainerRect(int width, int height) { m_canvasContainer.setContainerRect(width, height); }

    // The switches the menus and tool bar set and the canvases read. Off screen they keep their
    // defaults, which is what a rendering needs.
    bool isRulerShowing() const { return m_rulerShowing; }
    // Only the switch: the views show or hide their rulers and fit the canvas again themselves.
    void showRuler(bool show) { m_rulerShowing = show; }
    bool areLayerGuidesEnabled() const { return m_layerGuides; }
    void enableLayerGuides(bool enabled) { m_layerGuides = enabled; }
    bool areCustomGuidesEnabled() const { return m_customGuides; }
    void enableCustomGuides(bool enabled) { m_customGuides = enabled; }
    bool isSnapToGridEnabled() const { return m_snapToGrid; }
    void enableSnapToGrid(bool enabled) { m_snapToGrid = enabled; }
    // In nudge mode a layer follows a third of the mouse's move.
    bool isNudgeMode() const { return m_nudgeMode; }
    void setNudgeMode(bool nudge) { m_nudgeMode = nudge; }
    // The print size a new crop mask of an image area is marked with; null for none.
    const QString &getPrintSizeMarker() const { return m_printSizeMarker; }
    void setPrintSizeMarker(const QString &imageSizeId) { m_printSizeMarker = imageSizeId; }
    // Locked layers are neither moved nor resized; a drag moves images between areas instead.
    bool isLayersLocked() const { return m_layersLocked; }
    void setLayersLocked(bool locked) { m_layersLocked = locked; }
    // 1.0 shows the canvas at its actual size; the steps run from 0.25 to 4.0 by doubling.
    float getZoom() const { return m_zoom; }
    // With a canvas shown and the zoom inside its steps: doubles or halves it, then the views fit
    // the canvas again and hear of the change.
    void zoomIn();
    void zoomOut();
    // Takes a zoom from 0.25 to 4.0 whose 8 / zoom has an even whole part, with a canvas shown;
    // the previous zoom stays and the views are not told of a change.
    bool setZoom(float zoom);

    // Shows the title in the views' window; nothing off screen.
    void setWindowTitle(const QString &name);
    // The new-layer tool: the user is drawing a new layer. Tells the views' tool button.
    bool addingLayer() const { return m_addingLayer; }
    void setAddingLayer(bool adding);
    // The text tool: a click places a text layer. Tells the views' tool button.
    bool editingText() const { return m_editingText; }
    void setEditText(bool editing);

    // The tool panel of the views; nothing off screen.
    void setToolsToLayerValues(Layer *layer);
    void setToolsToDefaultValues();
    void updatedSelectedLayerPosition();
    void removeTextFieldFocus();
    void closeEffectsMenu();
    // Hands an area's image to the host's image editor; nothing without a host.
    void
    editImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop, ImageArea *area);

    static DesignerPreferences &getPreferences();
    static CompositeSaveManager &getSaveManager();
    // "Templates" in the current project's folder, made when missing; null without a project.
    static QString getProjectTemplateDir();

    // The designer's current composite (not owned), or null.
    DigitalCanvas *getDigitalCanvas() const { return m_canvas; }
    void setDigitalCanvas(DigitalCanvas *canvas) { m_canvas = canvas; }

    // The mask files of every image area that needs them. A stop request of the save manager
    // ends it with "Save interrupted"; files already written stay.
    IoStatus generateImageMasks(DigitalCanvas &canvas);
    // saveShadow for every layer whose shadow is modified.
    IoStatus generateImageShadowMasks(DigitalCanvas &canvas);
    // Every text layer writes its text's colour and mask files: true when every text fitted
    // its files (each that did not has shown its warning).
    IoResult<bool> generateTextLayerMasks(DigitalCanvas &canvas);
    // The opacity mask of every layer whose opacity changed, or that lacks one below 1.0.
    IoStatus generateLayerOpacityMasks(DigitalCanvas &canvas);
    // How many files generateImageMasks writes for the canvas's image areas.
    int getNumMaskFiles(const DigitalCanvas &canvas) const;
    // How many layers of the current canvas have a shadow to write again.
    int getNumHighResFilesToUpdate() const;

    // Saves the current composite; nothing to do without one.
    IoStatus saveCanvas();
    // The save step: template.xml (with image ids and records) and, for a "Brantlow Gallery"
    // template, the empty "brn" marker.
    IoStatus saveCanvas(DigitalCanvas &canvas);

    // Saves the current composite: shadows, masks, opacity masks, template.xml, then the preview,
    // the project's image of it and backup.xml. True when there was nothing to save or all of it
    // was written; a failure of the preview, the image or the backup shows "Error Updating
    // Thumbnail". With ask, a modified composite first asks "Save Composite?": "Cancel" answers
    // false, "Don't Save" puts back the last saved state (or deletes a composite never saved),
    // closes the canvas and answers true.
    bool saveComposite(bool ask = false);
    // saveComposite with its question: true when the caller may go on to another canvas.
    bool saveCurrentCanvas() { return saveComposite(true); }
    // Asks for a name until one is accepted, then saves the composite as a new one under it; the
    // old composite keeps its saved state.
    void saveCanvasAs();
    // backup.xml copied over template.xml; nothing without a backup.
    IoStatus restoreBackupCanvasXml();
    // lowRes.jpg at the low-res-size setting, rendered from the saved template.xml; the project's
    // image of the composite made (importCanvasIntoProject) or refreshed; the composite-updated
    // listeners told; the canvas no longer modified.
    IoStatus updateProjectCompositeImage();
    // The project image of a composite never saved: from lowRes.jpg under the canvas's image
    // name, marked a composite, its id written into template.xml.
    IoStatus importCanvasIntoProject();
    // A copy of template.xml as backup.xml, the last saved state.
    IoStatus backupCanvasXml();
    QString getBackupCanvasXmlFile() const;

    // Told, on the designer's thread, after a composite was written; not owned.
    class CompositeUpdatedListener
    {
    public:
        virtual ~CompositeUpdatedListener() = default;
        virtual void compositeUpdated(DigitalCanvas &canvas) = 0;
    };
    void addCompositeUpdatedListener(CompositeUpdatedListener *listener);
    void removeCompositeUpdatedListener(CompositeUpdatedListener *listener);
    void notifyCompositeUpdatedListeners(DigitalCanvas &canvas);

    // The out-of-memory message of the operation under way, through the views: a save leaves the
    // composite modified to be saved again, a zoom goes back to the previous one; any other
    // operation shows nothing. Any thread; one at a time.
    void showOutOfMemoryError();
    // An out-of-memory failure has been met.
    bool hasRunOutOfMemory() const { return m_outOfMemory; }

    // ---- Undo and redo (interactive designers only) ------------------------------------------
    // Every save step of the current canvas adds its snapshot; at most MAX_UNDO are kept, the last
    // being the state shown. A snapshot is skipped only when it is the very document last added.
    static constexpr int MAX_UNDO = 10;
    using Snapshot = DesignerUndoHistory::Snapshot;
    bool undo() { return m_undoHistory.undo(); }
    bool redo() { return m_undoHistory.redo(); }
    // Both lists emptied; the current canvas's state becomes the one snapshot.
    void resetUndo() { m_undoHistory.resetUndo(); }
    // The snapshots kept for undo, oldest first, and for redo, most recent last.
    const std::vector<Snapshot> &getUndoSnapshots() const { return m_undoHistory.getUndoSnapshots(); }
    const std::vector<Snapshot> &getRedoSnapshots() const { return m_undoHistory.getRedoSnapshots(); }

    // ---- Composites and the template library (TemplateDesigner_library.cpp) -----------------
    // The views open the New Composite dialog with these texts (null: the remembered size); it
    // installs its canvas through setCanvas. Nothing off screen.
    void createNewDigitalCanvas(const QString &widthText, const QString &heightText);
    // Makes the canvas the designer's own current composite; the one it owned before is flushed.
    void setCanvas(std::unique_ptr<DigitalCanvas> canvas);
    // Saves the current composite (saveComposite), then shows the composite of that template.xml;
    // a failed save keeps the current one, and so does a failed load, which an interactive
    // designer also tells the person.
    IoStatus setCanvas(const QString &templateFile);
    // Applies a library template: with no composite open it becomes a new composite of the
    // project (a new folder, the template's layout, size and name); otherwise the current
    // composite takes its layout and keeps its images.
    // An interactive designer first asks "New or Swap?" when the composite shows images, then
    // "Different Aspect Ratios" when the shapes differ; the swap adds two undo snapshots.
    IoStatus swapCanvas(const QString &templateFile);
    // True for the same width-to-height ratio, or when the person lets the layout fit.
    bool checkAR(const DigitalCanvas &layout, const DigitalCanvas &composite);

    // The browser's "Save As Template": asks as the designer does, then saves the current canvas
    // as a library template, into the browser's chosen group when asked.
    void saveAsTemplate();
    // Writes the canvas into a new library folder (template.xml, description.txt under the name,
    // thumb.jpg of the thumb-size setting) and adds it to the all-templates group and, when given
    // and not that group, to the group; the views reload their templates. A failure removes the
    // new folder. Answers the folder. copyFiles works on a copy of the canvas, leaving its
    // description alone.
    IoResult<QString> saveAsTemplate(DigitalCanvas &canvas, const QString &name, TemplateGroup *group, bool copyFiles);

    // The all-templates group of the lab of the main window and the user groups, in the path
    // order of their files, withdrawn group files left out; null and empty until opened.
    void openTemplateGroups() { m_templateLibrary.openTemplateGroups(); }
    // Drops the user groups and opens the groups again.
    void resetTemplateGroups() { m_templateLibrary.resetTemplateGroups(); }
    // The all-templates group opened, or another library's in its place (the lab products').
    AllTemplatesGroup *getAllTemplatesGroup() const { return m_templateLibrary.getAllTemplatesGroup(); }
    void setAllTemplatesGroup(std::shared_ptr<AllTemplatesGroup> all)
    {
        m_templateLibrary.setAllTemplatesGroup(std::move(all));
    }
    // The user groups, which the template browser and the Manage Templates dialog change in place.
    const std::vector<std::shared_ptr<TemplateGroup>> &getUserGroups() const
    {
        return m_templateLibrary.getUserGroups();
    }
    std::vector<std::shared_ptr<TemplateGroup>> &getUserGroups() { return m_templateLibrary.getUserGroups(); }
    // Lets go of the current canvas: the views drop it first, then it is flushed.
    void closeCanvas();
    // Four guides at the margin of the designer preferences ("Value", in inches when
    // "InchesSelected", else a fraction of the view) from each edge of the canvas shown.
    void addDefaultGuideLines();
    // Guides x pixels in from the left and right and y from the top and bottom of the view.
    void addGuideLines(int x, int y);

private:
    void addUndo(const Snapshot &snapshot) { m_undoHistory.addUndo(snapshot); }

    DigitalCanvas *m_canvas = nullptr; // not owned
    bool m_renderingInstance = false;
    bool m_layersLocked = false;
    bool m_addingLayer = false;
    bool m_editingText = false;
    bool m_rulerShowing = false;
    bool m_layerGuides = false;
    bool m_customGuides = false;
    bool m_snapToGrid = false;
    bool m_nudgeMode = false;
    QString m_printSizeMarker;
    float m_zoom = 1.0f;
    float m_previousZoom = 1.0f;
    Operation m_operation = Operation::None;
    std::mutex m_memoryMessage; // serialises showOutOfMemoryError
    std::atomic<bool> m_outOfMemory{false};
    std::unique_ptr<DigitalCanvas> m_ownedCanvas;
    std::vector<CompositeUpdatedListener *> m_compositeUpdatedListeners; // not owned
    DesignerWindowLink m_windowLink;
    DesignerCanvasContainer m_canvasContainer;
    DesignerUndoHistory m_undoHistory;
    DesignerTemplateLibrary m_templateLibrary;
    TemplateLayoutSwap m_layoutSwap;
};

} // namespace orvella
