#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace orvella {

// An operation from one picture to another, as chained by CompositeOp and implemented by the
// convolution and the other single-step operations. Implementations are immutable after
// construction and may be shared between threads; filter writes only into its destination.
class ImageOp
{
public:
    virtual ~ImageOp() = default;

    // An empty picture suited as the destination of filter, in that layout when one is given.
    virtual QImage createCompatibleDestImage(const QImage &source,
                                             std::optional<QImage::Format> format) const = 0;
    // The result, written into *destination when one is given (and returned), else into a new
    // picture. A null picture when the operation cannot be applied.
    virtual QImage filter(const QImage &source, QImage *destination) const = 0;
    // Where the result lies, in destination coordinates.
    virtual QRectF getBounds2D(const QImage &source) const = 0;
    // Where the source point lands, also written into *destination when one is given.
    virtual QPointF getPoint2D(const QPointF &source, QPointF *destination) const = 0;
    virtual std::optional<QPainter::RenderHints> getRenderingHints() const = 0;
};

} // namespace orvella
