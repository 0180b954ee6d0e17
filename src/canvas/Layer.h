#pragma once

#include "base/IoResult.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QtCore/qnamespace.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace pugi {
class xml_node;
}

namespace orvella {

class DigitalCanvas;
class CaptionLayer;
class ImageArea;
class ImageData;
class ImageGroup;
class ImageProject;
class ImageShadow;
class TextStyle;

// A layer of a canvas: a rectangle in page fractions, optionally turned about its centre, filled
// with a colour and carrying image areas, with an opacity (and its lab mask file), an optional
// drop shadow and a z-order number. Pixels come from the canvas's current pixel size, so a layer
// places itself at every size; its right and bottom edges come from the edge fractions when it
// has them, so layers whose edges meet never leave a gap or overlap.
//
// Threads: the canvas's thread only.
class Layer
{
public:
    // Reading order (top to bottom, then left to right), not the z-order.
    class LayerComparator
    {
    public:
        // Negative when a comes first; 0 when either is null.
        int compare(const Layer *a, const Layer *b) const;
        bool operator()(const Layer *a, const Layer *b) const { return compare(a, b) < 0; }
    };

    // A new layer with one image area covering it; canvas not owned.
    Layer(DigitalCanvas *canvas,
          int sequence,
          const QRectF &location,
          ImageProject *project,
          const QColor &color,
          float opacity = 1.0f,
          bool clientOnly = false);
    virtual ~Layer();
    Layer(const Layer &) = delete;
    Layer &operator=(const Layer &) = delete;

    virtual QString getLayerType() const { return QStringLiteral("type-layer"); }
    virtual QString getLayerName() const { return QStringLiteral("Image Layer"); }
    QString getBaseTag() const;

    // An image layer of this one's place, colour, shape, border, rotation, opacity and shadow, with
    // the canvas's next sequence number; no images, mask files or caption. The caller adds it.
    virtual std::unique_ptr<Layer> cloneLayer() const;

    // Appends the layer's element to the parent; rebuilds missing edge fractions first.
    virtual void appendXML(pugi::xml_node parent, bool identity, bool imageData);

    DigitalCanvas *getCanvas() const { return m_canvas; }
    int getSequence() const { return m_sequence; }
    // A client-only layer (element "ClientOnlyLayer") shows only in this program and is never printed.
    void setClientOnly(bool clientOnly) { m_clientOnly = clientOnly; }

    // ---- Geometry ----------------------------------------------------------------------------
    // The pixel rectangle on the canvas at its current size.
    QRect getLayerPosition() const;
    QRectF getBounds() const { return QRectF(getLayerPosition()); }
    // Page fractions (x, y, width, height), the width and height from the edges when known.
    QRectF getLayerPercentagePosition() const;
    const QRectF &getLocation() const { return m_location; }
    void setLayerPercentageLocation(const QRectF &fractions);
    // The stored edges as page fractions in the slots of a rectangle: x the left, y the top,
    // width the right and height the bottom edge.
    QRectF getLayerPercentages() const;
    // Moves the edges to such fractions exactly as given.
    void setLayerPercentages(const QRectF &edges);
    // Places the layer's edges at whole canvas pixels (edge fractions); the location's width and
    // height keep the unrounded pixel size.
    void setLayerLocation(const QRectF &pixels);
    void setRoundedLocation(const std::optional<QRectF> &edges) { m_roundedLocation = edges; }
    QRectF getRotatedBounds() const;
    static QRectF getRotatedBounds(const QRectF &rectangle, double degrees);
    static std::array<QPointF, 4> getRotatedPoints(const QRectF &rectangle, double degrees);

    float getLayerRotation() const { return m_rotation; }
    // The angle alone, without the canvas check or the shadow and area catching up.
    void setRotation(float degrees) { m_rotation = degrees; }
    // False beyond 90 degrees or when the turned pixel rectangle leaves the canvas.
    virtual bool canRotate(float degrees) const;
    virtual void setLayerRotation(float degrees);
    virtual void rotateLayer(float degrees);

    void flipLayoutHorizontally();
    void flipLayoutVertically();
    virtual void rotateLayout90();

    // ---- Colour, opacity, areas, shadow ------------------------------------------------------
    const QColor &getColor() const { return m_color; }
    // Marks the canvas modified and saves it, which takes an undo step.
    void setLayerColor(const QColor &color);
    // The colour alone: the designer's tint leaves the save to the next edit.
    void setColor(const QColor &color) { m_color = color; }
    float getOpacity() const { return m_opacity; }
    void setOpacity(float opacity);
    bool isOpacityChanged() const { return m_opacityChanged; }
    // The mask file, named in the canvas's folder when there is none; null without a folder.
    QString getOpacityMaskFile();
    const QString &getStoredOpacityMaskFile() const { return m_opacityMaskFile; }
    // Writes the grey opacity mask, or deletes it at opacity 1.0.
    IoStatus generateOpacityMask();
    // Moves an existing mask file of the canvas's folder to a fresh name; on failure the old file
    // stays in use and the error is logged.
    void renameOpacityMaskFile();
    // New names for the layer's files, to be written anew (a canvas saved under another name).
    virtual void resetFileNameAndHighRes();

    const std::vector<std::unique_ptr<ImageArea>> &getImageAreas() const { return m_imageAreas; }
    ImageArea *getFirstImageArea() const
    {
        return m_imageAreas.empty() ? nullptr : m_imageAreas.front().get();
    }
    void addImageArea(std::unique_ptr<ImageArea> area);
    // Sets the shape of every area and of the shadow; refused, with a warning through the views,
    // for any shape but a rectangle while an area carries a user mask.
    virtual void setImageAreaShape(const QString &type);

    ImageShadow *getShadow() const { return m_shadow.get(); }
    bool hasShadow() const { return m_shadow != nullptr; }
    void setShadow(std::unique_ptr<ImageShadow> shadow);

    // ---- Caption ----------------------------------------------------------------------------
    // A caption layer of the style under this layer, filled from the first area's image and added
    // to the canvas; it replaces an earlier caption of this layer, which stays on the canvas.
    CaptionLayer *addCaption(const TextStyle &style, int captionType);
    // Takes the caption off the canvas.
    void removeCaption();
    CaptionLayer *getCaption() const { return m_caption; }
    // Fills the caption from the image (and its group) and centres it 5 pixels under this layer.
    void setCaptionData(const std::shared_ptr<ImageData> &image, const ImageGroup *group = nullptr);
    // ---- Mouse editing (the canvas's thread; points in canvas pixels) ------------------------
    // Drag actions.
    static constexpr int ACTION_NONE = -1;
    static constexpr int ACTION_MOVE = 0;
    static constexpr int ACTION_TOP_LEFT = 1;
    static constexpr int ACTION_TOP_RIGHT = 2;
    static constexpr int ACTION_BOTTOM_LEFT = 3;
    static constexpr int ACTION_BOTTOM_RIGHT = 4;
    // A snap row: two vertical coordinates at 0 and 2, two horizontal ones at 1 and 3.
    using SnapPoints = std::vector<std::array<int, 4>>;

    // The canvas point in the layer's unturned frame, in whole pixels.
    QPoint getRotatedPoint(const QPoint &point) const;
    // The pixel rectangle, or 10 pixels (exclusive) around one of its corners.
    bool containsPt(const QPoint &point) const;
    // What a press at the point grabs: a corner handle within 10 pixels (20 near the canvas edge),
    // else the body.
    int getDragAction(const QPoint &point) const;
    // The area that the point hits, or null.
    ImageArea *getImageArea(const QPoint &point) const;
    // The first area whose image location holds the point, or null.
    ImageArea *getImage(const QPoint &point, bool placeholdersOnly = true) const;

    // A press: the grab, the limit bounds and grid of the designer preferences, the snap points
    // of a move and the aspect of a resize.
    virtual void setStartingPoint(const QPoint &point);
    // A drag step; only a selected layer of an unlocked designer follows it. Shift keeps the
    // aspect of a corner drag.
    virtual void mouseDragged(const QPoint &point, Qt::KeyboardModifiers modifiers);
    // Moves by the point's distance from the drag start (a third of it in nudge mode); snap moves
    // the point by the snapping correction too. A turned layer moves unsnapped.
    void moveLocation(QPoint point, bool limit = true, bool snap = true);
    void moveRotatedLocation(const QPoint &point, bool limit = true);
    // Moves the point in place onto the nearest snap coordinate within half the grid.
    void adjustForSnapToGrid(QPoint &point, const QRect &rectangle) const;
    void resizeLayer(int action, QPoint point, bool keepAspect);
    void resizeLayerKeepAR(int action, QPoint point);
    // The release: after a resize the areas and the shadow catch up.
    virtual void endAction();
    // Pulls the layer back inside the canvas.
    void constrainLayer();
    void constrainRotatedLayer();

    // Current drag action: -1 none, 0 move, 1 to 4 a corner handle.
    int getAction() const { return m_action; }
    void setDragAction(int action) { m_action = action; }
    bool getMouseDragged() const { return m_mouseDragged; }
    bool isLayerRotating() const { return m_layerRotating; }
    // Told while the user turns the layer; when it ends, the first area catches up.
    void setLayerRotating(bool rotating);

    // ---- Painting ----------------------------------------------------------------------------
    virtual void paintLayer(QPainter &g);
    void drawLayerHighlight(QPainter &g, const QRectF &r);

    // Stops and waits for every area's scale job, then releases areas and shadow.
    virtual void flush();

protected:
    Layer(DigitalCanvas *canvas, ImageProject *project);
    // The fields of the first constructor, without an image area.
    Layer(DigitalCanvas *canvas,
          int sequence,
          const QRectF &location,
          ImageProject *project,
          const QColor &color,
          bool clientOnly);

    void rotateGraphics(QPainter &g) const;

    float m_rotation = 0.0f;
    float m_opacity = 1.0f;
    int m_sequence = -1;
    QColor m_color;
    std::unique_ptr<ImageShadow> m_shadow;
    ImageProject *m_project; // not owned; resolves the images of the areas

private:
    // Reads and writes the fields in the document's element.
    friend class LayerElement;
    // Copies the edge fractions only where the layer has them.
    friend void copyLayerSettings(const Layer &layer, Layer &clone);

    IoStatus openLocation(const pugi::xml_node &element);

    DigitalCanvas *m_canvas; // not owned
    QString m_opacityMaskFile;
    QRectF m_location;
    std::vector<std::unique_ptr<ImageArea>> m_imageAreas;
    int m_action = -1;
    CaptionLayer *m_caption = nullptr;       // owned by the canvas
    std::optional<QRectF> m_roundedLocation; // right and bottom edges in width and height
    bool m_opacityChanged = false;
    bool m_layerRotating = false;
    bool m_clientOnly = false;
    bool m_restrictToCanvas = true;
    double m_layerAR = 1.0;
    QPoint m_dragStart;
    SnapPoints m_snapPoints;
    int m_grid = 0;
    bool m_mouseDragged = false;
};

// Copies the layer's rotation, opacity, edge fractions and shadow into a clone of it.
void copyLayerSettings(const Layer &layer, Layer &clone);

// The layers of a stack as plain pointers, in the stack's order.
std::vector<Layer *> layerPointersOf(const std::vector<std::unique_ptr<Layer>> &layers);

} // namespace orvella
