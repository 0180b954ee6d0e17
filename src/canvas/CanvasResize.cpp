/*
 * Gives a page a new size in inches, either letting the layers scale with it or keeping their own
 * inches. Layers hold their places as fractions of the page, so leaving the fractions alone scales
 * them, while keeping inches means rewriting the fractions before the page size changes. Both ways
 * end by marking the canvas modified and repainting it.
 */
#include "canvas/CanvasResize.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"

namespace orvella {

namespace {

void takeCanvasSize(DigitalCanvas &canvas, double widthInches, double heightInches)
{
    canvas.setCanvasWidth(widthInches);
    canvas.setCanvasHeight(heightInches);
    // The pixel size is worked out from the inches, so both must be set first.
    canvas.setSize(canvas.getCanvasDimension());
}

} // namespace

QRectF CanvasResize::recentred(const QRectF &fractions, const QSizeF &oldInches, const QSizeF &newInches)
{
    // Half the growth goes to each side and is negative when the page shrinks. From 10 to 14
    // inches wide dx is 2: a layer at 0.1 starts at 1 inch, moves to 3 and gets 3/14. The new size
    // must not be zero, since it divides.
    const double dx = (newInches.width() - oldInches.width()) / 2.0;
    const double dy = (newInches.height() - oldInches.height()) / 2.0;
    return QRectF((fractions.x() * oldInches.width() + dx) / newInches.width(),
                  (fractions.y() * oldInches.height() + dy) / newInches.height(),
                  fractions.width() * oldInches.width() / newInches.width(),
                  fractions.height() * oldInches.height() / newInches.height());
}

void CanvasResize::resizeWithLayout(DigitalCanvas &canvas, double widthInches, double heightInches)
{
    takeCanvasSize(canvas, widthInches, heightInches);
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
        if (auto *text = dynamic_cast<TextLayer *>(layer.get()))
            text->getTextImage().updateLayerSize();
    }
    canvas.setCanvasModified(true);
    canvas.repaint();
}

void CanvasResize::keepLayerInches(DigitalCanvas &canvas, double widthInches, double heightInches)
{
    // Read before takeCanvasSize overwrites the old inches.
    const QSizeF oldInches(canvas.getCanvasWidth(), canvas.getCanvasHeight());
    const QSizeF newInches(widthInches, heightInches);
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers())
        layer->setLayerPercentageLocation(
            recentred(layer->getLayerPercentagePosition(), oldInches, newInches));
    takeCanvasSize(canvas, widthInches, heightInches);
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers())
        layer->constrainLayer();
    canvas.setCanvasModified(true);
    canvas.repaint();
}

} // namespace orvella
