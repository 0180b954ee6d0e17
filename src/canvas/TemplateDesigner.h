#pragma once

#include "base/IoResult.h"

#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace orvella {

class CompositeSaveManager;
class DesignerPreferences;
class DesignerViews;
class DigitalCanvas;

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
    bool isLayersLocked() const { return m_layersLocked; }
    float getZoom() const { return 1.0f; }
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
    Operation m_operation = Operation::None;
    QString m_printSizeMarker;
    std::vector<CompositeUpdatedListener *> m_compositeUpdatedListeners; // not owned
};

} // namespace orvella
