#pragma once

#include "base/IoResult.h"

#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QWidget;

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
// answers with its own switches and view size. The project comes from AppState.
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

    QWidget *getMainWindow() const { return m_mainWindow; }
    // Not owned; null off screen.
    DesignerViews *getViews() const { return m_views; }
    void setViews(DesignerViews *views) { m_views = views; }

    // The size the canvas may take: the view's, or the view size given off screen.
    QSize getContainerSize() const;
    bool isRulerShowing() const { return m_rulerShowing; }
    void setRulerShowing(bool showing) { m_rulerShowing = showing; }
    bool areLayerGuidesEnabled() const { return m_layerGuides; }
    void setLayerGuidesEnabled(bool enabled) { m_layerGuides = enabled; }
    bool areCustomGuidesEnabled() const { return m_customGuides; }
    void setCustomGuidesEnabled(bool enabled) { m_customGuides = enabled; }
    bool isSnapToGridEnabled() const { return m_snapToGrid; }
    void setSnapToGridEnabled(bool enabled) { m_snapToGrid = enabled; }
    // Locked layers are neither moved nor resized; a drag moves images between areas instead.
    bool isLayersLocked() const { return m_layersLocked; }
    void setLayersLocked(bool locked) { m_layersLocked = locked; }
    // In nudge mode a layer follows a third of the mouse's move.
    bool isNudgeMode() const { return m_nudgeMode; }
    void setNudgeMode(bool nudge) { m_nudgeMode = nudge; }
    // 1.0 shows the canvas at its actual size.
    float getZoom() const { return m_zoom; }
    void setZoom(float zoom) { m_zoom = zoom; }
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
    bool hasFocus() const;
    // Hands an area's image to the host's image editor; nothing without a host.
    void
    editImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop, ImageArea *area);
    // -1.0 off screen: no lab guide lines are drawn while custom guides are hidden.
    double getLabGuideLineValue() const;

    // The print size a new crop mask of an image area is marked with; null for none.
    const QString &getPrintSizeMarker() const { return m_printSizeMarker; }
    void setPrintSizeMarker(const QString &imageSizeId) { m_printSizeMarker = imageSizeId; }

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

    // Saves the current composite without asking: shadows, masks, opacity masks, template.xml,
    // then the preview, the project's image of it and backup.xml. True when there was nothing to
    // save or all of it was written; a failure of the preview, the image or the backup shows
    // "Error Updating Thumbnail".
    bool saveComposite();
    // saveComposite, then the designer lets go of the canvas (which stays its owner's).
    bool saveAndCloseComposite();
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

    // Shows the out-of-memory message of the operation under way through the views.
    void showOutOfMemoryError();

    // ---- Composites and the template library (TemplateDesigner_library.cpp) -----------------
    // The views open the New Composite dialog with these texts (null: the remembered size); it
    // installs its canvas through setCanvas. Nothing off screen.
    void createNewDigitalCanvas(const QString &widthText, const QString &heightText);
    // Makes the canvas the designer's own current composite; the one it owned before is flushed.
    void setCanvas(std::unique_ptr<DigitalCanvas> canvas);
    // Saves the current composite (saveComposite), then shows the composite of that template.xml;
    // a failed save keeps the current one.
    IoStatus setCanvas(const QString &templateFile);
    // Applies a library template: with no composite open it becomes a new composite of the
    // project (a new folder, the template's layout, size and name); otherwise the current
    // composite takes its layout and keeps its images.
    IoStatus swapCanvas(const QString &templateFile);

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
    void openTemplateGroups();
    // Drops the user groups and opens the groups again.
    void resetTemplateGroups();
    AllTemplatesGroup *getAllTemplatesGroup() const { return m_allTemplates.get(); }
    const std::vector<std::shared_ptr<TemplateGroup>> &getUserGroups() const { return m_userGroups; }
    std::vector<std::shared_ptr<TemplateGroup>> &getUserGroups() { return m_userGroups; }

private:
    QWidget *m_mainWindow; // not owned
    QSize m_viewSize;
    DesignerViews *m_views = nullptr;  // not owned
    DigitalCanvas *m_canvas = nullptr; // not owned
    bool m_renderingInstance = false;
    bool m_rulerShowing = false;
    bool m_layerGuides = false;
    bool m_customGuides = false;
    bool m_snapToGrid = false;
    bool m_layersLocked = false;
    bool m_nudgeMode = false;
    bool m_addingLayer = false;
    bool m_editingText = false;
    float m_zoom = 1.0f;
    Operation m_operation = Operation::None;
    QString m_printSizeMarker;
    std::unique_ptr<DigitalCanvas> m_ownedCanvas;
    std::shared_ptr<AllTemplatesGroup> m_allTemplates; // shared: complete only where the library is used
    std::vector<std::shared_ptr<TemplateGroup>> m_userGroups;
    std::vector<CompositeUpdatedListener *> m_compositeUpdatedListeners; // not owned
};

} // namespace orvella
