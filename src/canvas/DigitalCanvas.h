#pragma once

#include "base/IoResult.h"
#include "canvas/CanvasEditor.h"
#include "canvas/CanvasFolder.h"
#include "canvas/CanvasGuides.h"
#include "canvas/CanvasImageDrag.h"
#include "canvas/CanvasPopupItem.h"
#include "canvas/CanvasRecord.h"
#include "canvas/CanvasSelection.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QtCore/qnamespace.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace orvella {

class GuideLine;
class ImageArea;
class ImageData;
class ImageProject;
class ImageSize;
class Layer;
class TemplateDesigner;

// The page document of every composite and template: a print page in inches holding a stack of
// layers (index 0 at the bottom, the painting and writing order), a stack of client-only layers
// shown only in this program, guide lines, and the identity that ties it to its template, lab and
// project image. It reads and writes its template.xml, measures and paints itself at any pixel
// size, and names the side files of its folder. It is no widget: a designer's view shows it and
// delivers its repaint notices. Its jobs are done by the collaborators it owns: its folder's files
// (CanvasFolder), its record (CanvasRecord), its guide lines (CanvasGuides), the layer selection
// (CanvasSelection), the user's editing (CanvasEditor) and image drags (CanvasImageDrag); a
// CanvasRenderer made for each use paints and renders it. The calls on the canvas forward to them.
//
// Threads: no lock guards a canvas; one thread uses it at a time, from construction to flush (the
// designer's canvas the GUI thread, an off-screen canvas the worker that made it). Its image
// areas' scale jobs call repaint from their own threads.
class DigitalCanvas
{
public:
    static constexpr int ALIGN_LEFT = 0;
    static constexpr int ALIGN_RIGHT = 1;
    static constexpr int ALIGN_TOP = 2;
    static constexpr int ALIGN_BOTTOM = 3;
    static constexpr char DIGITAL_CANVAS_VERSION[] = "1.5";
    static constexpr int GUIDE_CLICK_LENIENCY = 3;
    static constexpr char XML_DEFAULT_PRINT_SIZE_ID[] = "DefaultPrintSize";

    // Observer of the layer stack (the designer's layer panel); called on the canvas's thread.
    class LayersUpdated
    {
    public:
        virtual ~LayersUpdated() = default;
        virtual void layerAdded(Layer *layer) = 0;
        virtual void layerRemoved(Layer *layer) = 0;
        virtual void layersSelected() = 0;
        virtual void resetLayers(const std::vector<Layer *> &layers) = 0;
        virtual void updateLayersSequence(const std::vector<Layer *> &layers) = 0;
    };

    using Result = IoResult<std::unique_ptr<DigitalCanvas>>;

    // ---- Creation ----------------------------------------------------------------------------
    // A new blank page in a new folder of the designer's project template folder, with one white
    // background layer; width and height stay 0 until the caller sets them.
    static Result newCanvas(ImageProject *project, TemplateDesigner *designer);
    // A template.xml file; the folder is the file's. Client-only layers are read when asked, or
    // without a choice when the designer is not a rendering instance.
    static Result open(TemplateDesigner *designer,
                       ImageProject *project,
                       const QString &file,
                       std::optional<bool> clientOnly = std::nullopt,
                       int maxDimension = -1);
    // A DigitalTemplate element; no folder. rendering hands the off-screen reading to the layers.
    static Result fromElement(TemplateDesigner *designer,
                              ImageProject *project,
                              const pugi::xml_node &root,
                              std::optional<bool> clientOnly = std::nullopt,
                              bool rendering = false);

    // Off-screen canvases. The sized forms have width x dpi by height x dpi pixels (halves up),
    // their bottom layer covering the page; the file form reads no client-only layers and takes
    // the current project (AppState).
    static Result getRenderingInstance(
        ImageProject *project, TemplateDesigner *designer, double widthInches, double heightInches, int dpi);
    static Result getRenderingInstance(const QString &templateFile,
                                       TemplateDesigner *designer,
                                       double widthInches,
                                       double heightInches,
                                       int dpi);
    static Result
    getRenderingInstance(const pugi::xml_node &root, TemplateDesigner *designer, bool clientOnly);

    ~DigitalCanvas();
    DigitalCanvas(const DigitalCanvas &) = delete;
    DigitalCanvas &operator=(const DigitalCanvas &) = delete;

    // ---- Document ----------------------------------------------------------------------------
    std::unique_ptr<pugi::xml_document> toXML(bool identity, bool imageData);
    // Rebuilds the canvas in place from a document toXML made (the designer's undo); listeners
    // are not told and the modified flag stays. On a failure the canvas holds what was read.
    IoStatus undo(const pugi::xml_document &document) { return m_record.undo(document); }
    // Takes another template's layout while keeping the placed images, handed out in order.
    IoStatus setCanvasLayout(const pugi::xml_document &document)
    {
        return m_record.setCanvasLayout(document);
    }
    // The description file of the folder; fails without a folder.
    IoStatus writeDescriptionFile() const;
    IoStatus writeDescriptionFile(const QString &file) const { return m_record.writeDescriptionFile(file); }
    // Asks the designer to save; the canvas never writes template.xml itself.
    void saveCanvas();
    // Stops every image area's scale job and waits for it, then releases layers and listeners.
    void flush();

    // The file a stored path names (CanvasFolder).
    QString getAttributeFileFromRootDir(const QString &path) const
    {
        return m_folder.getAttributeFileFromRootDir(path);
    }
    QString getCanvasXmlFile() const;
    QString getCanvasDescriptionFile() const;
    QString getLowResImageFile() const;
    QString getThumbImageFile() const;

    // ---- Identity and queries ----------------------------------------------------------------
    const QString &getCanvasId() const { return m_canvasId; }
    void setCanvasId(const QString &id) { m_canvasId = id; }
    const QString &getDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    double getCanvasWidth() const { return m_canvasWidth; }
    void setCanvasWidth(double inches) { m_canvasWidth = inches; }
    double getCanvasHeight() const { return m_canvasHeight; }
    void setCanvasHeight(double inches) { m_canvasHeight = inches; }
    const QString &getCanvasDir() const { return m_folder.getCanvasDir(); }
    void setCanvasDir(const QString &folder) { m_folder.setCanvasDir(folder); }
    const QString &getCanvasVersion() const { return m_version; }
    double getCanvasVersionValue() const;
    const std::shared_ptr<ImageSize> &getDefaultPrintSize() const { return m_defaultPrintSize; }
    void setDefaultPrintSize(const std::shared_ptr<ImageSize> &size) { m_defaultPrintSize = size; }
    const QString &getImageDataID() const { return m_imageDataId; }
    void setImageDataID(const QString &id) { m_imageDataId = id; }
    const QString &getParentTemplateName() const { return m_templateName; }
    void setParentTemplateName(const QString &name) { m_templateName = name; }
    void setLabOwnerID(const QString &id) { m_labOwnerId = id; }
    bool isLabsTemplate() const { return !m_labOwnerId.isEmpty(); }
    QString getImageDataName() const { return m_description + QStringLiteral(".comp"); }
    ImageProject *getProject() const { return m_project; }
    TemplateDesigner *getTemplateDesigner() const { return m_designer; }
    int getMaxDimension() const { return m_maxDimension; }
    bool isCanvasModified() const { return m_modified; }
    void setCanvasModified(bool modified) { m_modified = modified; }

    const std::vector<std::unique_ptr<Layer>> &getLayers() const { return m_layers; }
    const std::vector<std::unique_ptr<Layer>> &getClientOnlyLayers() const { return m_clientOnlyLayers; }
    const std::vector<std::unique_ptr<GuideLine>> &getGuideLines() const { return m_guides.getGuideLines(); }
    int getNextLayerSequenceNum() const { return static_cast<int>(m_layers.size()); }
    bool hasClientOnlyLayers() const { return !m_clientOnlyLayers.empty(); }
    bool hasImages() const;
    std::vector<Layer *> getImageLayers() const;
    std::vector<ImageArea *> getImageAreasList() const;
    std::vector<std::shared_ptr<ImageData>> getImageList() const;
    int getNumUsableImageAreas() const;
    int getComponentImageCnt() const;
    void removeAllImages();

    // ---- Layer stack -------------------------------------------------------------------------
    Layer *addLayer(std::unique_ptr<Layer> layer, bool save = true, bool notify = true);
    Layer *addLayer(const QRectF &fractions, const QColor &color);
    void removeLayer(Layer *layer, bool notify = true);
    // Moves by places when the new index lies inside the stack; otherwise nothing.
    void moveLayer(Layer *layer, int places);
    bool isLayerSelected(const Layer *layer) const { return m_selection.isSelected(layer); }
    const std::vector<Layer *> &getSelectedLayers() const { return m_selection.getSelectedLayers(); }

    void addLayersUpdatedListener(LayersUpdated *listener);
    // Every listener is given the layers now held.
    void notifyResetLayers();
    void removeLayersUpdatedListener(LayersUpdated *listener);

    // ---- Guide lines -------------------------------------------------------------------------
    // Added unless null or an equal guide line is there.
    void addGuideLine(std::unique_ptr<GuideLine> guide);
    void removeGuideLine(GuideLine *guide) { m_guides.removeGuideLine(guide); }
    GuideLine *getGuideLine(const QPointF &point) const { return m_guides.getGuideLine(point); }
    GuideLine *getSelectedGuide() const { return m_guides.getSelectedGuide(); }
    // A guide selected lets go of the selected layers.
    void setSelectedGuide(GuideLine *guide);

    // ---- Editing (the designer's view forwards its mouse here; the canvas's thread) -----------
    // Points are canvas pixels. A press or release that is the platform's pop-up trigger only
    // notes the pop-up's layer and area and answers true: the caller then shows getPopupMenu.
    bool mousePressed(const QPoint &point, Qt::KeyboardModifiers modifiers, bool popupTrigger = false)
    {
        return m_editor.mousePressed(point, modifiers, popupTrigger);
    }
    void mouseDragged(const QPoint &point, Qt::KeyboardModifiers modifiers)
    {
        m_editor.mouseDragged(point, modifiers);
    }
    bool mouseReleased(const QPoint &point, bool popupTrigger = false)
    {
        return m_editor.mouseReleased(point, popupTrigger);
    }
    void mouseClicked(const QPoint &point, int clickCount) { m_editor.mouseClicked(point, clickCount); }
    // A text layer of 100 x 14 pixels at the point, its editor opened at once; it joins the canvas
    // when the text tool is still on after the editor closed. The text tool goes off.
    void addTextLayer(const QPoint &point) { m_editor.addTextLayer(point); }
    void mouseEntered() { m_editor.mouseEntered(); }
    void mouseExited() { m_editor.mouseExited(); }
    bool isMouseInCanvas() const { return m_editor.isMouseInCanvas(); }
    // The cursor the canvas asks its view to show.
    Qt::CursorShape getCursor() const { return m_cursor; }
    void setCursor(Qt::CursorShape cursor) { m_cursor = cursor; }

    // Hit tests, from the top layer down, never of client-only layers.
    Layer *getLayer(const QPoint &point) const;
    ImageArea *getImageArea(const QPoint &point, bool placeholdersOnly) const;
    // As getImageArea with placeholders only, passing over frame images.
    ImageArea *getImageLocation(const QPoint &point) const;
    ImageArea *getNonFrameImageArea(const QPoint &point) const;
    // The name of the image in the top image area under the point; null for an empty one or none.
    QString getToolTipText(const QPoint &point) const;

    void addSelectedLayer(Layer *layer) { m_selection.addSelectedLayer(layer); }
    void removeSelectedLayer(Layer *layer) { m_selection.removeSelectedLayer(layer); }
    void clearSelectedLayers() { m_selection.clearSelectedLayers(); }
    void selectAllLayers() { m_selection.selectAllLayers(); }
    void removeAllSelectedLayers() { m_editor.removeAllSelectedLayers(); }

    // Layer commands on the selection.
    void nudgeLayersLeft(bool largeStep) { m_editor.nudgeLayers(largeStep ? -5 : -1, 0); }
    void nudgeLayersRight(bool largeStep) { m_editor.nudgeLayers(largeStep ? 5 : 1, 0); }
    void nudgeLayersUp(bool largeStep) { m_editor.nudgeLayers(0, largeStep ? -5 : -1); }
    void nudgeLayersDown(bool largeStep) { m_editor.nudgeLayers(0, largeStep ? 5 : 1); }
    // Lines the selection up with its first layer; nothing with fewer than two.
    void alignSelectedLayers(int mode) { m_editor.alignSelectedLayers(mode); }
    void rotateLayers(float degrees) { m_editor.rotateLayers(degrees); }
    void setLayerRotation(float degrees) { m_editor.setLayerRotation(degrees); }
    void setLayerRotating(bool rotating) { m_editor.setLayerRotating(rotating); }
    void setImageAreaShape(const QString &type) { m_editor.setImageAreaShape(type); }
    void setAllShadowsModified(bool modified);
    void duplicateSelectedLayer() { m_editor.duplicateSelectedLayer(); }
    void rotateLayout90();
    void rotateLayout180();
    void rotateLayout270();
    void flipLayoutHorizontal();
    void flipLayoutVertical();

    // What a dragged layer snaps to: a row (x1, y1, x2, y2) for every other layer's pixel
    // bounds and every guide line; none with one layer and guide line together at most.
    std::vector<std::array<int, 4>> getSnapPoints(const Layer *moving) const
    {
        return m_guides.getSnapPoints(moving);
    }

    // Image drags between areas, only while layers are locked and the last drag is done: the
    // images of the area at the origin, which becomes the drag source; empty when no drag starts.
    std::vector<std::shared_ptr<ImageData>> getDragData(const QPoint &point)
    {
        return m_imageDrag.getDragData(point);
    }
    std::vector<std::shared_ptr<ImageData>> handleDragRecgonized(const QPoint &origin)
    {
        return m_imageDrag.handleDragRecgonized(origin);
    }
    // The drag source has ended its drag.
    void dragDropEnd() { m_imageDrag.dragDropEnd(); }
    void dragOverNotify(const QPoint &point) { m_imageDrag.dragOverNotify(point); }
    void dragExitNotify() { m_imageDrag.dragExitNotify(); }
    // Images dropped at the point: the first goes into the area there, swapping with the drag
    // source's image; dropped beside every area, a dragged image leaves its area.
    void setImageList(const std::vector<std::shared_ptr<ImageData>> &images, const QPoint &point)
    {
        m_imageDrag.setImageList(images, point);
    }
    // The drag's source and highlighted area, and whether a new drag may start.
    ImageArea *getDragSource() const { return m_imageDrag.getDragSource(); }
    ImageArea *getHighlightedArea() const { return m_imageDrag.getHighlightedArea(); }
    bool isImageDragDone() const { return m_imageDrag.isImageDragDone(); }

    // Notes the pop-up's layer and area at the point.
    void showPopUpMenu(const QPoint &point);
    // The pop-up opened for a layer elsewhere (the layer panel): its layer and area (either null).
    void showPopUpMenu(Layer *layer, ImageArea *area) { m_editor.showPopUpMenu(layer, area); }
    // The pop-up's layer and area noted at the last trigger (either null).
    Layer *getPopUpLayer() const { return m_editor.getPopUpLayer(); }
    ImageArea *getPopUpArea() const { return m_editor.getPopUpArea(); }
    std::vector<CanvasPopupItem> getPopupMenu(const Layer *, const ImageArea *area) const
    {
        return m_editor.getPopupMenu(area);
    }
    // A command of the pop-up; checked is the check item's new state.
    void actionPerformed(const QString &command, bool checked = false)
    {
        m_editor.actionPerformed(command, checked);
    }

    // ---- Measures and rendering --------------------------------------------------------------
    // The fitted pixel size; 0 x 0 for a page of height 0.
    QSize getCanvasDimension() const;
    QSize getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    void setSize(const QSize &pixels) { m_size = pixels; }
    float getPixelStrokeSize(float width) const;
    float getInchStrokeSize(float width) const;
    float getScaleStrokeSize(float pixels) const;

    // Paints as the designer shows it: layers (with layer guides when shown), guide lines, then
    // client-only layers.
    void paint(QPainter &g);
    // A change notice to the designer's views; nothing off screen.
    void repaint();
    // An opaque picture of the canvas at its pixel size; null when memory runs out (the designer
    // then shows its message) or for a page never sized.
    QImage generateImage();
    // As generateImage, with the areas' pictures as they stand (only the shadows are made again).
    QImage generateLowResImage();
    bool isGeneratingLowRes() const { return m_generatingLowRes; }
    bool isGeneratingTemplateThumb() const { return m_generatingTemplateThumb; }
    void setGeneratingTemplateThumb(bool generating) { m_generatingTemplateThumb = generating; }

private:
    friend class CanvasEditor;
    friend class CanvasRecord;
    friend class CanvasRenderer;
    friend class CanvasSelection;
    // The lab products' kind of canvas: it has its canvases ignore their pop-up's commands.
    friend class LabDigitalCanvas;

    DigitalCanvas(ImageProject *project, TemplateDesigner *designer);

    IoStatus openDigitalTemplate(const pugi::xml_node &root, bool rendering, bool clientOnly)
    {
        return m_record.openDigitalTemplate(root, rendering, clientOnly);
    }
    void notifyLayerAdded(Layer *layer);
    void notifyLayerRemoved(Layer *layer);
    void notifyLayersSeqenceChanged();
    void notifyLayersSelected();

    QString m_description;
    double m_canvasWidth = 0.0;
    double m_canvasHeight = 0.0;
    QString m_canvasId;
    bool m_modified = false;
    std::vector<std::unique_ptr<Layer>> m_clientOnlyLayers;
    std::shared_ptr<ImageSize> m_defaultPrintSize;
    QString m_version = QStringLiteral("1.0");
    ImageProject *m_project; // not owned
    QString m_imageDataId = QStringLiteral("");
    QString m_labOwnerId = QStringLiteral("");
    std::vector<std::unique_ptr<Layer>> m_layers;
    std::vector<LayersUpdated *> m_listeners; // not owned
    int m_maxDimension = -1;
    QString m_originalTemplateId;
    TemplateDesigner *m_designer; // not owned
    QString m_templateName;
    QSize m_size;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    bool m_generatingLowRes = false;
    bool m_generatingTemplateThumb = false;
    CanvasFolder m_folder;
    CanvasRecord m_record;
    CanvasGuides m_guides;
    CanvasSelection m_selection;
    CanvasEditor m_editor;
    CanvasImageDrag m_imageDrag;
};

} // namespace orvella
