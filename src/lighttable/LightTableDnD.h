#pragma once

#include <QPoint>

#include <memory>

namespace orvella {

class ImageArrayTransfer;
class LightTable;

// Image drag and drop on a light table grid: the drag of its selection (an ImageArrayTransfer) and
// the drop that re-orders the viewed group, with the insertion marker while a drag passes over.
// Installed by the grid itself; works through the grid's public calls only. GUI thread.
//
// A drop goes before the image under the pointer, or after it on the image's right half; a drop
// onto the cell the drag started from or onto a selected image, and any drop while an album's
// group is viewed, changes nothing.
class LightTableDnD
{
public:
    LightTableDnD() = delete;

    // Makes the grid a drag source and a drop target; the handlers live as long as the grid.
    static void install(LightTable &table);

    // The start of a drag from the viewport point: the grid records the origin and is dragging,
    // and the transfer carries its selection; the open album's strip no longer records a page's
    // image as dragged. Null, and nothing recorded, without a selection.
    static std::unique_ptr<ImageArrayTransfer> handleDragRecgonized(LightTable &table, const QPoint &origin);
};

} // namespace orvella
