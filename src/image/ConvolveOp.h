#pragma once

#include "image/ConvolutionKernel.h"
#include "image/ImageOp.h"

namespace orvella {

// Convolution of every channel with one kernel, results clamped to 0..255. Pictures with alpha
// are convolved premultiplied. Immutable; any thread.
class ConvolveOp : public ImageOp
{
public:
    enum class Edge {
        ZeroFill, // target pixels closer to the border than the kernel reaches become 0
        NoOp,     // those pixels are copied from the source
    };

    explicit ConvolveOp(ConvolutionKernel kernel,
                        Edge edge = Edge::ZeroFill,
                        std::optional<QPainter::RenderHints> hints = std::nullopt);

    const ConvolutionKernel &getKernel() const { return m_kernel; }
    Edge getEdgeCondition() const { return m_edge; }

    QImage createCompatibleDestImage(const QImage &source,
                                     std::optional<QImage::Format> format) const override;
    QImage filter(const QImage &source, QImage *destination) const override;
    QRectF getBounds2D(const QImage &source) const override;
    QPointF getPoint2D(const QPointF &source, QPointF *destination) const override;
    std::optional<QPainter::RenderHints> getRenderingHints() const override { return m_hints; }

private:
    ConvolutionKernel m_kernel;
    Edge m_edge;
    std::optional<QPainter::RenderHints> m_hints;
};

} // namespace orvella
