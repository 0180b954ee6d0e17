#pragma once

#include "canvas/ImageShadow.h"

namespace orvella {

class TextLayer;

// The drop shadow of a text layer: the silhouette is the text's outline, and offsets and radius
// are measured on the bounds of that outline, while the shadow lies over the layer's box. Its lab
// files take the text's inset into their size.
//
// Threads: as ImageShadow.
class TextImageShadow : public ImageShadow
{
public:
    explicit TextImageShadow(TextLayer *layer);
    static IoResult<std::unique_ptr<ImageShadow>>
    fromXml(const pugi::xml_node &element, TextLayer *layer, bool rendering);

    // The bounds of the text outline.
    QRectF getArea() const override;
    // The layer's box moved by the offsets and grown by twice the lab blur radius.
    QRectF getHighResLocation();
    QSize getHighResSize() const override;
    std::unique_ptr<ImageShadow> cloneShadow(Layer *layer) override;

protected:
    QPainterPath getSilhouette(int r) override;
    QPainterPath getHighResShape(const QSizeF &box) override;
    int toWholePixels(double value) const override;

private:
    TextLayer *m_textLayer; // not owned
};

} // namespace orvella
