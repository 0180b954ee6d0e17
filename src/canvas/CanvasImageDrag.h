#pragma once

#include <QPoint>

#include <memory>
#include <vector>

namespace orvella {

class CanvasSelection;
class DigitalCanvas;
class ImageArea;
class ImageData;
class Layer;

// Images dragged between the image areas of a canvas and dropped on it from elsewhere: the area a
// drag started from, the area highlighted under a drag, and whether the last drag has ended on
// both sides (its source's end and its drop), since a new drag may start only then. A drop
// swaps the dropped image with the source's, and a dragged image dropped beside every area
// leaves its area. It serves the designer's view of the canvas.
//
// Threads: as its canvas.
class CanvasImageDrag
{
public:
    // The selection is the canvas's: a drop selects the layer it lands on.
    CanvasImageDrag(DigitalCanvas &canvas, CanvasSelection &selection);

    // The images of the area at the point, which becomes the drag source; empty for none.
    std::vector<std::shared_ptr<ImageData>> getDragData(const QPoint &point);
    // As getDragData, only while layers are locked and the last drag is done.
    std::vector<std::shared_ptr<ImageData>> handleDragRecgonized(const QPoint &origin);
    void dragDropEnd();
    void dragOverNotify(const QPoint &point);
    void dragExitNotify();
    void setImageList(const std::vector<std::shared_ptr<ImageData>> &images, const QPoint &point);

    ImageArea *getHighlightedArea() const { return m_highlight; }
    ImageArea *getDragSource() const { return m_source; }
    bool isImageDragDone() const { return m_threadEnd; }

    // Lets go of the layer's areas, or of every area, before they leave the canvas.
    void forget(const Layer *layer);
    void forgetAll();

private:
    void placeImage(ImageArea *target, const std::shared_ptr<ImageData> &image);

    DigitalCanvas &m_canvas;
    CanvasSelection &m_selection;
    ImageArea *m_highlight = nullptr; // not owned
    ImageArea *m_source = nullptr;    // not owned
    bool m_dragFinished = true;
    bool m_dropEnd = true;
    bool m_threadEnd = true;
};

} // namespace orvella
