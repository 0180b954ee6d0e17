#pragma once

#include "image/ImageOp.h"
#include "image/ImageResult.h"

#include <memory>
#include <vector>

namespace orvella {

// Several operations applied one after another as one operation. Immutable after construction
// (it holds its own copy of the list) and may be shared between threads.
class CompositeOp : public ImageOp
{
public:
    using Operations = std::vector<std::shared_ptr<const ImageOp>>;

    // Fails with an invalid argument for an empty list or a list with an empty entry.
    static ImageResult<std::shared_ptr<const CompositeOp>> create(const Operations &operations);
    static ImageResult<std::shared_ptr<const CompositeOp>> create(std::shared_ptr<const ImageOp> first,
                                                                  std::shared_ptr<const ImageOp> second);

    QImage createCompatibleDestImage(const QImage &source,
                                     std::optional<QImage::Format> format) const override;
    // Each step but the last makes its own picture; the last writes into the destination.
    QImage filter(const QImage &source, QImage *destination) const override;
    QRectF getBounds2D(const QImage &source) const override;
    QPointF getPoint2D(const QPointF &source, QPointF *destination) const override;
    std::optional<QPainter::RenderHints> getRenderingHints() const override;

private:
    explicit CompositeOp(Operations operations);

    const Operations m_operations;
};

} // namespace orvella
