/*
 * Works out the size of the canvas and paints it, either through a painter passed in or into a new
 * image. Both ways use paintLayers, first for the ordinary layers and then for the client-only
 * ones, but an image gets no guides. Before painting an image, render waits for the scaling of
 * pictures and shadows and sets the selection aside.
 */
#include "canvas/DigitalCanvas.h"

#include "canvas/GuideLine.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/PageGeometry.h"
#include "canvas/TemplateDesigner.h"

#include <QPainter>

#include <cmath>
#include <new>

namespace orvella {

QSize DigitalCanvas::getCanvasDimension() const
{
    if (m_canvasHeight <= 0 || m_canvasWidth <= 0)
        return QSize(0, 0);
    QSizeF available = m_designer ? QSizeF(m_designer->getContainerSize()) : QSizeF(0, 0);
    // A value of -1 means no fixed limit; otherwise a square of that size replaces the
    // container's.
    if (m_maxDimension != -1)
        available = QSizeF(m_maxDimension, m_maxDimension);
    if (m_designer && m_designer->isRulerShowing())
        available = QSizeF(available.width() - available.width() * 0.03,
                           available.height() - available.height() * 0.03);
    if (available.height() <= 0)
        return QSize(0, 0);
    // Fits the page into the space without distortion. In 800 by 600, a 10 by 5 page has ratio 2
    // against 1.33 and becomes 800 by 400, while a square page becomes 600 by 600.
    const double ratio = m_canvasWidth / m_canvasHeight;
    const double areaRatio = available.width() / available.height();
    if (areaRatio >= ratio)
        return QSize(PageGeometry::nearest(ratio * available.height()),
                     PageGeometry::nearest(available.height()));
    return QSize(PageGeometry::nearest(available.width()), PageGeometry::nearest(available.width() / ratio));
}

float DigitalCanvas::getPixelStrokeSize(float width) const
{
    // Widths are relative to a height of 470: a width of 2 on a canvas 940 pixels high gives 4
    // pixels.
    return static_cast<float>(m_size.height()) * width / 470.0f;
}

float DigitalCanvas::getInchStrokeSize(float width) const
{
    return static_cast<float>(m_canvasHeight) * width / 470.0f;
}

float DigitalCanvas::getScaleStrokeSize(float pixels) const
{
    // The inverse of getPixelStrokeSize, with 0 for a canvas without height.
    return m_size.height() > 0 ? pixels * 470.0f / static_cast<float>(m_size.height()) : 0.0f;
}

void DigitalCanvas::paintLayers(QPainter &g,
                                const std::vector<std::unique_ptr<Layer>> &layers,
                                bool withGuides)
{
    for (const std::unique_ptr<Layer> &layer : layers) {
        if (withGuides) {
            g.save();
            g.setPen(QPen(isSelected(layer.get()) ? Qt::green : Qt::blue, 1));
            const QRectF b = layer->getBounds();
            const auto at = &PageGeometry::nearest;
            g.drawLine(0, at(b.top()), getWidth(), at(b.top()));
            g.drawLine(0, at(b.bottom()), getWidth(), at(b.bottom()));
            g.drawLine(at(b.left()), 0, at(b.left()), getHeight());
            g.drawLine(at(b.right()), 0, at(b.right()), getHeight());
            g.restore();
        }
        layer->paintLayer(g);
    }
}

void DigitalCanvas::paintGuideLines(QPainter &g)
{
    // Custom guides bring out every guide; without them only lab-defined ones show, and only if
    // the lab value is not -1.0.
    const bool custom = m_designer && m_designer->areCustomGuidesEnabled();
    const bool labOnly = !custom && m_designer && m_designer->getLabGuideLineValue() != -1.0;
    if (!custom && !labOnly)
        return;
    for (const std::unique_ptr<GuideLine> &guide : m_guideLines) {
        if (custom || guide->getGuideLineType() == GuideLine::TYPE_LAB_DEFINED)
            guide->drawLine(g);
    }
}

void DigitalCanvas::paint(QPainter &g)
{
    ImageAreaShape::setRenderingHints(g);
    g.fillRect(QRect(QPoint(0, 0), m_size), Qt::white);
    g.setClipRect(QRect(QPoint(0, 0), m_size), Qt::IntersectClip);
    paintLayers(g, m_layers, m_designer && m_designer->areLayerGuidesEnabled());
    paintGuideLines(g);
    // Painted after the guides, so client-only layers lie over them.
    paintLayers(g, m_clientOnlyLayers, false);
}

QImage DigitalCanvas::generateImage()
{
    return render(true);
}

QImage DigitalCanvas::generateLowResImage()
{
    return render(false);
}

QImage DigitalCanvas::generateImageFromHeldPictures()
{
    return render(false, false);
}

QImage DigitalCanvas::render(bool rescale, bool remakeShadows)
{
    if (m_size.isEmpty())
        return QImage();
    m_generatingLowRes = true;
    QImage image;
    try {
        // Joining makes sure the scaling has finished before painting starts. Without the resets,
        // the pictures and shadows already held are used.
        for (const std::unique_ptr<Layer> &layer : m_layers) {
            for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas()) {
                if (rescale)
                    area->resetImageArea();
                area->joinScaleThread();
            }
            if (ImageShadow *shadow = layer->getShadow()) {
                if (remakeShadows)
                    shadow->resetImageArea();
                shadow->joinScaleThread();
            }
        }
        image = QImage(m_size, QImage::Format_RGB32);
        // QImage reports a failed allocation as a null image, so it is turned into the exception
        // handled below.
        if (image.isNull())
            throw std::bad_alloc();
        image.fill(Qt::white);
        QPainter g(&image);
        ImageAreaShape::setRenderingHints(g);
        std::vector<Layer *> selection;
        // With the selection empty, layers paint as unselected; swapping tells no listener.
        selection.swap(m_selectedLayers);
        paintLayers(g, m_layers, false);
        paintLayers(g, m_clientOnlyLayers, false);
        m_selectedLayers.swap(selection);
    } catch (const std::bad_alloc &) {
        image = QImage();
        showOutOfMemoryError();
    }
    // Placed after the catch, so running out of memory clears the flag too.
    m_generatingLowRes = false;
    return image;
}

} // namespace orvella
