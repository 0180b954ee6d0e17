/*
 * Builds the layers of a gallery wrap on a canvas: black half-transparent strips along the four
 * sides, denser squares or rectangles at the corners, and white labels on the sides. Depths are
 * turned into fractions of the canvas size, and all layer rectangles are worked out in those
 * fractions. The wrap layers are added before the labels, and each label is then turned, shrunk if
 * too long and centred on its strip.
 */
#include "templates/GalleryWrapTemplateGenerator.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"

namespace orvella {

const QColor GalleryWrapTemplateGenerator::WRAP_LAYER_COLOR = QColor(Qt::black);
const QColor GalleryWrapTemplateGenerator::WRAP_TEXT_COLOR = QColor(Qt::white);

GalleryWrapTemplateGenerator::GalleryWrapTemplateGenerator(const QString &name,
                                                           TemplateGroup *group,
                                                           std::shared_ptr<ImageSize> defaultPrintSize,
                                                           double width,
                                                           double height,
                                                           double sideWrapDepth,
                                                           double topWrapDepth,
                                                           const QString &topText,
                                                           const QString &bottomText,
                                                           const QString &leftText,
                                                           const QString &rightText)
    : ProductTemplateGenerator(name, group, std::move(defaultPrintSize), width, height)
    , m_sideWrapDepth(sideWrapDepth)
    , m_topWrapDepth(topWrapDepth)
    , m_topText(topText)
    , m_bottomText(bottomText)
    , m_leftText(leftText)
    , m_rightText(rightText)
{}

// Puts the same text on all four sides; a null text therefore gives a wrap without labels.
GalleryWrapTemplateGenerator::GalleryWrapTemplateGenerator(const QString &name,
                                                           TemplateGroup *group,
                                                           std::shared_ptr<ImageSize> defaultPrintSize,
                                                           double width,
                                                           double height,
                                                           double sideWrapDepth,
                                                           double topWrapDepth,
                                                           const QString &text)
    : GalleryWrapTemplateGenerator(
          name, group, std::move(defaultPrintSize), width, height, sideWrapDepth, topWrapDepth, text, text, text, text)
{}

std::vector<GalleryWrapTemplateGenerator::WrapLayerDisplayInfo> GalleryWrapTemplateGenerator::getLayerDisplayInfo(
    double canvasWidth, double canvasHeight, double sideWrapDepth, double topWrapDepth)
{
    // Depths must be in the unit of the canvas size, which must not be 0. A side depth of 2 on a
    // width of 20 gives c = 0.1, and a top depth of 2 on a height of 10 gives r = 0.2, so the
    // bottom strip starts at 0.8.
    const double c = sideWrapDepth / canvasWidth;
    const double r = topWrapDepth / canvasHeight;
    // The four strips run the full length of their sides and so already overlap in the corners;
    // the last four entries cover those corners again at 0.9.
    return {{QRectF(0.0, 0.0, 1.0, r), 0.5f},
            {QRectF(0.0, 1.0 - r, 1.0, r), 0.5f},
            {QRectF(0.0, 0.0, c, 1.0), 0.5f},
            {QRectF(1.0 - c, 0.0, c, 1.0), 0.5f},
            {QRectF(0.0, 0.0, c, r), 0.9f},
            {QRectF(1.0 - c, 0.0, c, r), 0.9f},
            {QRectF(0.0, 1.0 - r, c, r), 0.9f},
            {QRectF(1.0 - c, 1.0 - r, c, r), 0.9f}};
}

void GalleryWrapTemplateGenerator::addProductLayers(DigitalCanvas &canvas)
{
    addWrapLayers(canvas);
    addTextLayers(canvas);
}

void GalleryWrapTemplateGenerator::addWrapLayers(DigitalCanvas &canvas)
{
    for (const WrapLayerDisplayInfo &area :
         getLayerDisplayInfo(canvas.getCanvasWidth(), canvas.getCanvasHeight(), m_sideWrapDepth, m_topWrapDepth)) {
        canvas.addLayer(std::make_unique<Layer>(
            &canvas, 0, area.rect, canvas.getProject(), WRAP_LAYER_COLOR, area.opacity, true));
    }
}

void GalleryWrapTemplateGenerator::addTextLayers(DigitalCanvas &canvas)
{
    const double c = m_sideWrapDepth / canvas.getCanvasWidth();
    const double r = m_topWrapDepth / canvas.getCanvasHeight();
    // Only a null text leaves a side without a label; an empty text that is not null still gets
    // its layer.
    if (!m_topText.isNull())
        addTextLayer(canvas, QRectF(c, 0.0, 1.0 - c, r), m_topText, c, r, 0);
    if (!m_bottomText.isNull())
        addTextLayer(canvas, QRectF(c, 1.0 - r, 1.0 - c, r), m_bottomText, c, r, 180);
    if (!m_leftText.isNull())
        addTextLayer(canvas, QRectF(0.0, r, c, 1.0 - r), m_leftText, c, r, 270);
    if (!m_rightText.isNull())
        addTextLayer(canvas, QRectF(1.0 - c, r, c, 1.0 - r), m_rightText, c, r, 90);
}

void GalleryWrapTemplateGenerator::addTextLayer(
    DigitalCanvas &canvas, const QRectF &side, const QString &text, double c, double r, int rotation)
{
    // The cast relies on addLayer handing back the layer it was just given; the canvas owns it
    // from here on.
    auto *layer = static_cast<TextLayer *>(canvas.addLayer(
        std::make_unique<TextLayer>(&canvas, 0, side, canvas.getProject(), WRAP_TEXT_COLOR, false, true)));
    TextImage &label = layer->getTextImage();
    label.setText(text);
    label.updateLayerSize();
    if (ImageShadow *shadow = layer->getShadow())
        shadow->setShadowModified(true);
    layer->setLayerRotation(layer->getLayerRotation() + float(rotation));
    label.setColor(WRAP_TEXT_COLOR);
    label.updateString();

    // Read only after text, size and rotation are set, because the fitting below starts from this
    // box, taken as a fraction of the canvas's pixel size.
    const QRect pixels = layer->getLayerPosition();
    const double w = double(pixels.width()) / canvas.getWidth();
    const double h = double(pixels.height()) / canvas.getHeight();
    const double aspect = w / h;
    const bool sideways = rotation % 180 != 0;
    // The room between the two corners: c = 0.1 leaves a top or bottom label 0.8 of the width.
    const double length = sideways ? 1.0 - 2.0 * r : 1.0 - 2.0 * c;
    // Width and height shrink by the same factor, so the proportions stay. On the top side, w =
    // 1.0 and h = 0.1 with length 0.8 become 0.8 and 0.08; with c = 0.1 and r = 0.2 the label
    // lands at x = 0.1 and y = (0.2 - 0.08) / 2 = 0.06. A label that fits is never enlarged.
    const double fittedWidth = w > length ? length : w;
    const double fittedHeight = w > length ? length / aspect : h;
    const double x = sideways ? side.x() + (c - fittedWidth) / 2.0 : side.x() + (length - fittedWidth) / 2.0;
    const double y = sideways ? side.y() + (length - fittedHeight) / 2.0 : side.y() + (r - fittedHeight) / 2.0;
    // Both rectangles are copied before the layer moves, so the two calls below work with its
    // earlier values.
    const QRectF location = layer->getLocation();
    const QRectF edges = layer->getLayerPercentages();
    layer->setLayerPercentageLocation(QRectF(x, y, location.width(), location.height()));
    // The last two values are the right and bottom edges, not a size: 0.9 and 0.14 in the example
    // above.
    layer->setRoundedLocation(QRectF(edges.x(), edges.y(), x + fittedWidth, y + fittedHeight));
    label.updateFontSize();
}

} // namespace orvella
