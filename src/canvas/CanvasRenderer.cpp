/*
 * Draws a canvas on a painter for the screen and composes it into a picture for saving.
 * generateImage and generateLowResImage go through render, which has runScaleJobs make the
 * pictures and shadows afresh and then lets generateImageFromHeldPictures compose them. The order
 * matters, because the composing step starts no jobs and uses what the layers hold. Both stages
 * raise the canvas's m_generatingLowRes flag while they work.
 */
#include "canvas/CanvasRenderer.h"

#include "canvas/CanvasSelection.h"
#include "canvas/DesignerViews.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/GuideLine.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/PageGeometry.h"
#include "canvas/ScaleJobBatch.h"
#include "canvas/TemplateDesigner.h"

#include <QPainter>

#include <new>
#include <utility>

namespace orvella {

namespace {

// The designer's message for the operation under way; nothing without a designer.
void showOutOfMemoryError(const DigitalCanvas &canvas)
{
    if (TemplateDesigner *designer = canvas.getTemplateDesigner())
        designer->showOutOfMemoryError();
}

} // namespace

CanvasRenderer::CanvasRenderer(DigitalCanvas &canvas)
    : m_canvas(canvas)
{}

void CanvasRenderer::resetInBatch(ImageArea &area, ScaleJobBatch &batch)
{
    // The batch lives only while the jobs are started: no area keeps it past this call.
    area.m_picture.setBatch(&batch);
    // The batch is a local of runScaleJobs, so its address has to be taken back after a throw as
    // well, or the area would keep a pointer to a destroyed object.
    try {
        area.resetImageArea();
    } catch (...) {
        area.m_picture.setBatch(nullptr);
        throw;
    }
    area.m_picture.setBatch(nullptr);
}

void CanvasRenderer::paintLayers(QPainter &g,
                                 const std::vector<std::unique_ptr<Layer>> &layers,
                                 bool withGuides)
{
    const int width = m_canvas.getWidth();
    const int height = m_canvas.getHeight();
    for (const std::unique_ptr<Layer> &layer : layers) {
        if (withGuides) {
            g.save();
            // Green marks a selected layer and blue the others. The save and restore around the
            // lines keep this pen from carrying over into paintLayer.
            g.setPen(QPen(m_canvas.isLayerSelected(layer.get()) ? Qt::green : Qt::blue, 1));
            const QRectF b = layer->getBounds();
            const auto at = &PageGeometry::nearest;
            g.drawLine(0, at(b.top()), width, at(b.top()));
            g.drawLine(0, at(b.bottom()), width, at(b.bottom()));
            g.drawLine(at(b.left()), 0, at(b.left()), height);
            g.drawLine(at(b.right()), 0, at(b.right()), height);
            g.restore();
        }
        layer->paintLayer(g);
    }
}

void CanvasRenderer::paintGuideLines(QPainter &g)
{
    const TemplateDesigner *designer = m_canvas.getTemplateDesigner();
    const bool custom = designer && designer->areCustomGuidesEnabled();
    // Off screen there is no host to ask, which draws no lab guide lines either.
    const bool labOnly = !custom && designer && designer->getContainer()
                         && designer->getContainer()->getLabGuideLineValue() != -1.0;
    if (!custom && !labOnly)
        return;
    for (const std::unique_ptr<GuideLine> &guide : m_canvas.getGuideLines()) {
        if (custom || guide->getGuideLineType() == GuideLine::TYPE_LAB_DEFINED)
            guide->drawLine(g);
    }
}

void CanvasRenderer::paint(QPainter &g)
{
    const QRect page(QPoint(0, 0), m_canvas.getSize());
    const TemplateDesigner *designer = m_canvas.getTemplateDesigner();
    ImageAreaShape::setRenderingHints(g);
    g.fillRect(page, Qt::white);
    // Intersecting keeps a clip the painter already has, such as the region of a paint event,
    // where replacing it would let the page draw outside.
    g.setClipRect(page, Qt::IntersectClip);
    // Later calls paint over earlier ones: guide lines lie above the ordinary layers and below the
    // client-only ones.
    paintLayers(g, m_canvas.getLayers(), designer && designer->areLayerGuidesEnabled());
    paintGuideLines(g);
    paintLayers(g, m_canvas.getClientOnlyLayers(), false);
}

QImage CanvasRenderer::generateImage()
{
    return render(true);
}

QImage CanvasRenderer::generateLowResImage()
{
    return render(false);
}

void CanvasRenderer::runScaleJobs(bool areas)
{
    ScaleJobBatch batch;
    // The former value is kept and put back, so a call made while the flag is already up does not
    // lower it.
    const bool wasGenerating = std::exchange(m_canvas.m_generatingLowRes, true);
    try {
        for (const std::unique_ptr<Layer> &layer : m_canvas.getLayers()) {
            if (areas) {
                for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
                    resetInBatch(*area, batch);
            }
            // Shadows are made again whichever way areas is set; the argument decides only about
            // the areas' own pictures.
            if (ImageShadow *shadow = layer->getShadow())
                resetInBatch(*shadow, batch);
        }
    } catch (...) {
        // The flag must not stay up when starting a job fails. The exception travels on to render,
        // which answers std::bad_alloc with a null picture.
        m_canvas.m_generatingLowRes = wasGenerating;
        throw;
    }
    batch.run();
    m_canvas.m_generatingLowRes = wasGenerating;
}

// Running out of memory in the first stage ends the render here. In the second stage
// generateImageFromHeldPictures handles it itself, so one failure brings one message.
QImage CanvasRenderer::render(bool rescale)
{
    if (m_canvas.getSize().isEmpty())
        return QImage();
    try {
        runScaleJobs(rescale);
    } catch (const std::bad_alloc &) {
        showOutOfMemoryError(m_canvas);
        return QImage();
    }
    return generateImageFromHeldPictures();
}

QImage CanvasRenderer::generateImageFromHeldPictures()
{
    const QSize size = m_canvas.getSize();
    if (size.isEmpty())
        return QImage();
    m_canvas.m_generatingLowRes = true;
    QImage image;
    try {
        // Jobs started elsewhere (the screen's) are waited for at this thread's class.
        for (const std::unique_ptr<Layer> &layer : m_canvas.getLayers()) {
            for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
                area->joinScaleThread();
            if (ImageShadow *shadow = layer->getShadow())
                shadow->joinScaleThread();
        }
        // Qt reports a failed allocation through a null image and not an exception; throwing here
        // sends it to the same handler as the other memory failures.
        image = QImage(size, QImage::Format_RGB32);
        if (image.isNull())
            throw std::bad_alloc();
        // A new QImage holds undefined pixels, so whatever no layer covers has to be filled first.
        image.fill(Qt::white);
        // The painter lives inside the try block, so it has ended before the image is returned or
        // replaced in the handler.
        QPainter g(&image);
        ImageAreaShape::setRenderingHints(g);
        std::vector<Layer *> selection;
        // With an empty selection in place, the layers are composed without selection marks.
        m_canvas.m_selection.swap(selection);
        paintLayers(g, m_canvas.getLayers(), false);
        paintLayers(g, m_canvas.getClientOnlyLayers(), false);
        m_canvas.m_selection.swap(selection);
    } catch (const std::bad_alloc &) {
        image = QImage();
        showOutOfMemoryError(m_canvas);
    }
    m_canvas.m_generatingLowRes = false;
    return image;
}

} // namespace orvella
