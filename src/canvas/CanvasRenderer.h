#pragma once

#include <QImage>

#include <memory>
#include <vector>

class QPainter;

namespace orvella {

class DigitalCanvas;
class ImageArea;
class Layer;
class ScaleJobBatch;

// Paints a canvas as the designer shows it and renders it into a picture at its pixel size. A
// render first has every layer's pictures made for that size (its scale and shadow jobs in one
// batch, see ScaleJobBatch) and only then composes the layers, without selection marks, layer
// guides or guide lines. It serves the designer's view and every caller that writes a canvas's
// picture (saving, album composites, the Photoshop export). It holds nothing of its own: the
// rendering flags are the canvas's, so a renderer is made for each use.
//
// Threads: the thread that owns the canvas. The batch it hands to each area's scale job lives only
// while the jobs are started, on that thread; the jobs run on the batch's threads, all at the
// calling thread's scheduling class.
class CanvasRenderer
{
public:
    explicit CanvasRenderer(DigitalCanvas &canvas);

    void paint(QPainter &g);
    // An opaque picture of the canvas at its pixel size; null when memory runs out (the designer
    // then shows its message) or for a page never sized.
    QImage generateImage();
    // As generateImage, with the areas' pictures as they stand (only the shadows are made again).
    QImage generateLowResImage();
    // As generateLowResImage, with the shadows as the layers hold them too: for a caller that has
    // just made every picture and shadow for this size. Waits for the pictures' jobs running at
    // this thread's class, and starts none.
    QImage generateImageFromHeldPictures();

private:
    // The area's picture made again, its scale job joining the render's batch.
    static void resetInBatch(ImageArea &area, ScaleJobBatch &batch);
    void paintLayers(QPainter &g, const std::vector<std::unique_ptr<Layer>> &layers, bool withGuides);
    void paintGuideLines(QPainter &g);
    QImage render(bool rescale);
    // Every layer's shadow job, and its areas' too when asked, started at once and run over the
    // cores in the calling thread's scheduling class; returns when all are made.
    void runScaleJobs(bool areas);

    DigitalCanvas &m_canvas;
};

} // namespace orvella
