/*
 * Bases the drop shadow on glyph outlines instead of a box. The silhouette, its bounds and the
 * high-resolution shape each ask the layer for its current text outline, so the layer must hold
 * its text image before they run. Placement uses the layer's pixel rectangle instead, and the file
 * size adds the text's inset to the base class's size.
 */
#include "canvas/TextImageShadow.h"

#include "base/NumberText.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"

#include <QTransform>

#include <cmath>

namespace orvella {

TextImageShadow::TextImageShadow(TextLayer *layer)
    : ImageShadow(layer)
    , m_textLayer(layer)
{}

IoResult<std::unique_ptr<ImageShadow>>
TextImageShadow::fromXml(const pugi::xml_node &element, TextLayer *layer, bool rendering)
{
    auto shadow = std::make_unique<TextImageShadow>(layer);
    const IoStatus read = shadow->readShadowElement(element, rendering);
    if (!read)
        return read;
    return std::unique_ptr<ImageShadow>(std::move(shadow));
}

QRectF TextImageShadow::getArea() const
{
    return m_textLayer->getTextShape().boundingRect();
}

QRectF TextImageShadow::getHighResLocation()
{
    // With a blur radius of 5, an x offset of 10 and a layer at x 100 that is 200 wide, the result
    // starts at 100 + 10 - 10 = 100 and is 200 + 20 = 220 wide.
    const QRectF layer(m_textLayer->getLayerPosition());
    const int b = getHighResBlurRadius();
    return QRectF(layer.x() + getShadowOffsetX() - 2 * b,
                  layer.y() + getShadowOffsetY() - 2 * b,
                  layer.width() + 4 * b,
                  layer.height() + 4 * b);
}

QSize TextImageShadow::getHighResSize() const
{
    const QSize size = ImageShadow::getHighResSize();
    const DigitalCanvas *canvas = m_layer->getCanvas();
    const TextImage &text = m_textLayer->getTextImage();
    const double dpi = ImageAreaShape::MASK_DPI;
    // The inset is a fraction of the canvas and counts on both sides: 0.01 on a canvas 10 wide
    // adds 0.2 * dpi pixels. Rounding up keeps a partial last pixel.
    return QSize(NumberText::clampedToInt(
                     std::ceil(size.width() + 2 * text.getXOffset() * canvas->getCanvasWidth() * dpi)),
                 NumberText::clampedToInt(
                     std::ceil(size.height() + 2 * text.getYOffset() * canvas->getCanvasHeight() * dpi)));
}

std::unique_ptr<ImageShadow> TextImageShadow::cloneShadow(Layer *layer)
{
    auto *textLayer = dynamic_cast<TextLayer *>(layer);
    // Without a text layer there is no outline to follow, so the base class makes the copy.
    if (!textLayer)
        return ImageShadow::cloneShadow(layer);
    auto copy = std::make_unique<TextImageShadow>(textLayer);
    copyInto(*copy);
    return copy;
}

QPainterPath TextImageShadow::getSilhouette(int r)
{
    // Leaves a margin of 2 * r at the left and top, matching the growth in getHighResLocation.
    return m_textLayer->getTextShape().translated(2 * r, 2 * r);
}

QPainterPath TextImageShadow::getHighResShape(const QSizeF &box)
{
    const QRect layer = m_textLayer->getLayerPosition();
    // An empty rectangle would make the scale below divide by zero.
    if (layer.isEmpty())
        return QPainterPath();
    return QTransform::fromScale(box.width() / layer.width(), box.height() / layer.height())
        .map(m_textLayer->getTextShape());
}

int TextImageShadow::toWholePixels(double value) const
{
    // Rounds downwards for negative values too: -2.5 becomes -3, where a plain cast would give -2.
    return NumberText::clampedToInt(std::floor(value));
}

} // namespace orvella
