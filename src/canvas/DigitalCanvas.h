#pragma once

#include "base/IoResult.h"
#include "canvas/CanvasPopupItem.h"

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
// delivers its repaint notices.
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
    IoStatus undo(const pugi::xml_document &document);
    // Takes another template's layout while keeping the placed images, handed out in order.
    IoStatus setCanvasLayout(const pugi::xml_document &document);
    // The description file of the folder; fails without a folder.
    IoStatus writeDescriptionFile() const;
    IoStatus writeDescriptionFile(const QString &file) const;
    QString getDescriptionText() const;
    // Asks the designer to save; the canvas never writes template.xml itself.
    void saveCanvas();
    // Stops every image area's scale job and waits for it, then releases layers and listeners.
    void flush();

    // The file a stored path names. A path inside the canvas folder, the project folder or the
    // data home is used as it stands when it exists; any other is taken as the file of its last
    // name inside the canvas folder ("\" separators of a Windows path included). Null for null.
    QString getAttributeFileFromRootDir(const QString &path) const;
    // A side file of the canvas a stored path names: the mapped file's name in the canvas folder,
    // or the mapped file itself without a folder.
    QString getFileInCanvasDir(const QString &path) const;
    // Whether a file lies inside the canvas folder (links resolved); false without a folder.
    bool isInsideCanvasDir(const QString &file) const;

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
    const QString &getCanvasDir() const { return m_canvasDir; }
    void setCanvasDir(const QString &folder) { m_canvasDir = folder; }
    const QString &getCanvasVersion() const { return m_version; }
    double getCanvasVersionValue() const;
    const std::shared_ptr<ImageSize> &getDefaultPrintSize() const { return m_defaultPrintSize; }
    void setDefaultPrintSize(const std::shared_ptr<ImageSize> &size) { m_defaultPrintSize = size; }
    const QString &getImageDataID() const { return m_imageDataId; }
    void setImageDataID(const QString &id) { m_imageDataId = id; }
    const QString &getParentTemplateName() const { return m_templateName; }
    void setParentTemplateName(const QString &name) { m_templateName = name; }
    const QString &getLabOwnerID() const { return m_labOwnerId; }
    void setLabOwnerID(const QString &id) { m_labOwnerId = id; }
    const QString &getOriginalTemplateID() const { return m_originalTemplateId; }
    bool isLabsTemplate() const { return !m_labOwnerId.isEmpty(); }
    QString getImageDataName() const { return m_description + QStringLiteral(".comp"); }
    ImageProject *getProject() const { return m_project; }
    TemplateDesigner *getTemplateDesigner() const { return m_designer; }
    int getMaxDimension() const { return m_maxDimension; }
    bool isCanvasModified() const { return m_modified; }
    void setCanvasModified(bool modified) { m_modified = modified; }

    const std::vector<std::unique_ptr<Layer>> &getLayers() const { return m_layers; }
    const std::vector<std::unique_ptr<Layer>> &getClientOnlyLayers() const { return m_clientOnlyLayers; }
    const std::vector<std::unique_ptr<GuideLine>> &getGuideLines() const { return m_guideLines; }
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
    bool isSelected(const Layer *layer) const;
    const std::vector<Layer *> &getSelectedLayers() const { return m_selectedLayers; }
    void setSelectedLayers(const std::vector<Layer *> &layers);

    void addLayersUpdatedListener(LayersUpdated *listener);
    // Every listener is given the layers now held.
    void notifyResetLayers();
    void removeLayersUpdatedListener(LayersUpdated *listener);

    // ---- Guide lines -------------------------------------------------------------------------
    // Added unless null or an equal guide line is there.
    void addGuideLine(std::unique_ptr<GuideLine> guide);
    void removeGuideLine(GuideLine *guide);
    GuideLine *getGuideLine(const QPointF &point) const;
    GuideLine *getSelectedGuide() const { return m_selectedGuide; }
    void setSelectedGuide(GuideLine *guide);

    // ---- Editing (the designer's view forwards its mouse here; the canvas's thread) -----------
    // Points are canvas pixels. A press or release that is the platform's pop-up trigger only
    // notes the pop-up's layer and area and answers true: the caller then shows getPopupMenu.
    bool mousePressed(const QPoint &point, Qt::KeyboardModifiers modifiers, bool popupTrigger = false);
    void mouseDragged(const QPoint &point, Qt::KeyboardModifiers modifiers);
    bool mouseReleased(const QPoint &point, bool popupTrigger = false);
    void mouseClicked(const QPoint &point, int clickCount);
    // A text layer of 100 x 14 pixels at the point, its editor opened at once; it joins the canvas
    // when the text tool is still on after the editor closed. The text tool goes off.
    void addTextLayer(const QPoint &point);
    void mouseEntered();
    void mouseExited();
    bool isMouseInCanvas() const { return m_inCanvas; }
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

    void addSelectedLayer(Layer *layer);
    void removeSelectedLayer(Layer *layer);
    void clearSelectedLayers();
    void selectAllLayers();
    void removeAllSelectedLayers();

    // Layer commands on the selection.
    void nudgeLayersLeft(bool largeStep);
    void nudgeLayersRight(bool largeStep);
    void nudgeLayersUp(bool largeStep);
    void nudgeLayersDown(bool largeStep);
    // Lines the selection up with its first layer; nothing with fewer than two.
    void alignSelectedLayers(int mode);
    void rotateLayers(float degrees);
    void setLayerRotation(float degrees);
    void setLayerRotating(bool rotating);
    void setImageAreaShape(const QString &type);
    void setAllShadowsModified(bool modified);
    void duplicateSelectedLayer();
    void rotateLayout90();
    void rotateLayout180();
    void rotateLayout270();
    void flipLayoutHorizontal();
    void flipLayoutVertical();

    // What a dragged layer snaps to: a row (x1, y1, x2, y2) for every other layer's pixel
    // bounds and every guide line; none with one layer and guide line together at most.
    std::vector<std::array<int, 4>> getSnapPoints(const Layer *moving) const;

    // Image drags between areas, only while layers are locked and the last drag is done: the
    // images of the area at the origin, which becomes the drag source; empty when no drag starts.
    std::vector<std::shared_ptr<ImageData>> getDragData(const QPoint &point);
    std::vector<std::shared_ptr<ImageData>> handleDragRecgonized(const QPoint &origin);
    // The drag source has ended its drag.
    void dragDropEnd();
    void dragOverNotify(const QPoint &point);
    void dragExitNotify();
    // Images dropped at the point: the first goes into the area there, swapping with the drag
    // source's image; dropped beside every area, a dragged image leaves its area.
    void setImageList(const std::vector<std::shared_ptr<ImageData>> &images, const QPoint &point);
    ImageArea *getHighlightedArea() const { return m_imageAreaHighlight; }
    ImageArea *getDragSource() const { return m_imageAreaDragSource; }
    // Whether a new image drag may start: the last one's source and drop have both ended.
    bool isImageDragDone() const { return m_threadEnd; }

    // The pop-up noted at the last trigger, and its menu for a layer and area (either null).
    Layer *getPopUpLayer() const { return m_popUpLayer; }
    ImageArea *getPopUpArea() const { return m_popUpArea; }
    void showPopUpMenu(const QPoint &point);
    // The pop-up opened for a layer elsewhere (the layer panel): its layer and area (either null).
    void showPopUpMenu(Layer *layer, ImageArea *area);
    std::vector<CanvasPopupItem> getPopupMenu(const Layer *layer, const ImageArea *area) const;
    // A command of the pop-up; checked is the check item's new state.
    void actionPerformed(const QString &command, bool checked = false);
    // A canvas that ignores every command of its pop-up and of the layer list (the lab products').
    bool areActionsIgnored() const { return m_actionsIgnored; }
    void setActionsIgnored(bool ignored) { m_actionsIgnored = ignored; }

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
    // The designer's out-of-memory message for the operation under way; nothing without a
    // designer. Any thread that owns the canvas, the scale jobs included.
    void showOutOfMemoryError();
    // The print size the designer marks a new crop mask of an image area with; null for none.
    QString getPrintSizeMarker() const;
    // An opaque picture of the canvas at its pixel size; null when memory runs out (the designer
    // then shows its message) or for a page never sized.
    QImage generateImage();
    QImage generateLowResImage();
    // As generateLowResImage, with the shadows as the layers hold them too: for a caller that has
    // just made every picture and shadow for this size. Waits for the pictures' jobs.
    QImage generateImageFromHeldPictures();
    bool isGeneratingLowRes() const { return m_generatingLowRes; }
    bool isGeneratingTemplateThumb() const { return m_generatingTemplateThumb; }
    void setGeneratingTemplateThumb(bool generating) { m_generatingTemplateThumb = generating; }

private:
    // Changes every layer, refits its first area, repaints and saves.
    void changeLayout(const std::function<void(Layer &)> &change);
    DigitalCanvas(ImageProject *project, TemplateDesigner *designer);

    IoStatus openDigitalTemplate(const pugi::xml_node &root, bool rendering, bool clientOnly);
    IoStatus readLayers(const pugi::xml_node &root, bool rendering, bool clientOnly);
    static bool clientOnlyWanted(const TemplateDesigner *designer, std::optional<bool> clientOnly);
    static Result sized(Result canvas, double widthInches, double heightInches, int dpi);
    void paintLayers(QPainter &g, const std::vector<std::unique_ptr<Layer>> &layers, bool withGuides);
    void paintGuideLines(QPainter &g);
    QImage render(bool rescale, bool remakeShadows = true);
    void notifyLayerAdded(Layer *layer);
    void notifyLayerRemoved(Layer *layer);
    void notifyLayersSeqenceChanged();
    std::vector<Layer *> layerPointers() const;
    void notifyLayersSelected();
    void nudgeLayers(int dx, int dy);
    // The pop-up's, the drag's and the highlight's layer and areas when they are the layer's, or
    // all of them before the stack is rebuilt.
    void forgetArea(const Layer *layer);
    void forgetEditedLayers();
    void moveSelectedUp();
    void moveSelectedDown();
    void moveSelectedToFront();
    void moveSelectedToBack();
    void makeSelectedClientOnly();
    void placeImage(ImageArea *source, ImageArea *target, const std::shared_ptr<ImageData> &image);

    QString m_description;
    double m_canvasWidth = 0.0;
    double m_canvasHeight = 0.0;
    QString m_canvasId;
    bool m_modified = false;
    std::vector<std::unique_ptr<Layer>> m_clientOnlyLayers;
    std::shared_ptr<ImageSize> m_defaultPrintSize;
    QString m_version = QStringLiteral("1.0");
    bool m_generatingLowRes = false;
    bool m_generatingTemplateThumb = false;
    std::vector<std::unique_ptr<GuideLine>> m_guideLines;
    ImageProject *m_project; // not owned
    QString m_imageDataId = QStringLiteral("");
    QString m_labOwnerId = QStringLiteral("");
    std::vector<std::unique_ptr<Layer>> m_layers;
    std::vector<LayersUpdated *> m_listeners; // not owned
    int m_maxDimension = -1;
    QString m_originalTemplateId;
    GuideLine *m_selectedGuide = nullptr;
    std::vector<Layer *> m_selectedLayers;
    TemplateDesigner *m_designer; // not owned
    QString m_templateName;
    QString m_canvasDir;
    QSize m_size;
    bool m_mousePressed = false;
    bool m_inCanvas = false;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    Layer *m_popUpLayer = nullptr;              // not owned
    ImageArea *m_popUpArea = nullptr;           // not owned
    ImageArea *m_imageAreaHighlight = nullptr;  // not owned
    ImageArea *m_imageAreaDragSource = nullptr; // not owned
    bool m_dragFinished = true;
    bool m_dropEnd = true;
    bool m_threadEnd = true;
    bool m_actionsIgnored = false;
};

} // namespace orvella
