#pragma once

#include <QRectF>
#include <QSizeF>

namespace orvella {

class DigitalCanvas;

// The two ways a composite's page changes size in inches: the layout scales with the page (every
// layer keeps its fractions), or every layer keeps its size in inches and its place relative to
// the page's centre, so the page grows or shrinks equally on all sides. Neither asks the designer
// to record the change: the caller does, once. Threads: the canvas's thread.
class CanvasResize
{
public:
    CanvasResize() = delete;

    // A layer's fractions (x, y, width, height) of the old page moved to keep their inches about
    // the centre of the new page.
    static QRectF recentred(const QRectF &fractions, const QSizeF &oldInches, const QSizeF &newInches);

    // The page takes the new inches, its pixel size follows, and every text refits its layer.
    static void resizeWithLayout(DigitalCanvas &canvas, double widthInches, double heightInches);
    // Every layer re-centred, then the page takes the new inches, its pixel size follows and every
    // layer is pulled back inside it.
    static void keepLayerInches(DigitalCanvas &canvas, double widthInches, double heightInches);
};

} // namespace orvella
