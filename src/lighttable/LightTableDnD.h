#pragma once

namespace orvella {

class LightTable;

// Image drag and drop on a light table grid: the drag of its selection (an ImageArrayTransfer) and
// the drop that re-orders the viewed group, with the insertion marker while a drag passes over.
// Installed by the grid itself; works through the grid's public calls only. GUI thread.
class LightTableDnD
{
public:
    LightTableDnD() = delete;

    // Makes the grid a drag source and a drop target; the handlers live as long as the grid.
    static void install(LightTable &table);
};

} // namespace orvella
