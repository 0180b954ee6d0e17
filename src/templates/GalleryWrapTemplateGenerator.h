#pragma once

#include "templates/ProductTemplateGenerator.h"

#include <QColor>
#include <QRectF>

#include <vector>

namespace orvella {

// A gallery wrap's template: a canvas print whose border strips wrap around the frame's sides.
// Client-only layers shade the four strips and their corners, and a label on each side that has a
// text names it, turned to read from outside. Each depth shares the unit of its side.
class GalleryWrapTemplateGenerator : public ProductTemplateGenerator
{
public:
    static const QColor WRAP_LAYER_COLOR;
    static const QColor WRAP_TEXT_COLOR;

    // One wrap area: page fractions and the shading's opacity.
    struct WrapLayerDisplayInfo
    {
        QRectF rect;
        float opacity = 0.0f;
    };

    // A null text leaves its side without a label.
    GalleryWrapTemplateGenerator(const QString &name,
                                 TemplateGroup *group,
                                 std::shared_ptr<ImageSize> defaultPrintSize,
                                 double width,
                                 double height,
                                 double sideWrapDepth,
                                 double topWrapDepth,
                                 const QString &topText,
                                 const QString &bottomText,
                                 const QString &leftText,
                                 const QString &rightText);
    // The one text on all four sides.
    GalleryWrapTemplateGenerator(const QString &name,
                                 TemplateGroup *group,
                                 std::shared_ptr<ImageSize> defaultPrintSize,
                                 double width,
                                 double height,
                                 double sideWrapDepth,
                                 double topWrapDepth,
                                 const QString &text);

    // The strips top, bottom, left, right at 0.5, then the corners top-left, top-right,
    // bottom-left, bottom-right at 0.9.
    static std::vector<WrapLayerDisplayInfo>
    getLayerDisplayInfo(double canvasWidth, double canvasHeight, double sideWrapDepth, double topWrapDepth);

    void addProductLayers(DigitalCanvas &canvas) override;
    void addWrapLayers(DigitalCanvas &canvas);
    void addTextLayers(DigitalCanvas &canvas);
    // One label fitted into its side's strip (c and r the depths as page fractions) and centred on it.
    void addTextLayer(DigitalCanvas &canvas, const QRectF &side, const QString &text, double c, double r, int rotation);

private:
    double m_sideWrapDepth;
    double m_topWrapDepth;
    QString m_topText;
    QString m_bottomText;
    QString m_leftText;
    QString m_rightText;
};

} // namespace orvella
