/*
 * Chains image operations so that they act as one: filter feeds each step's picture to the next,
 * while getPoint2D and getBounds2D send a point or a rectangle through the same list in the same
 * order. Both create overloads refuse an empty list and null entries before the private
 * constructor runs, which is why the methods use front, back and the pointers unchecked. The last
 * operation alone decides the destination image and the rendering hints.
 */
#include "image/CompositeOp.h"

#include <algorithm>
#include <utility>

namespace orvella {

CompositeOp::CompositeOp(Operations operations)
    : m_operations(std::move(operations))
{}

ImageResult<std::shared_ptr<const CompositeOp>> CompositeOp::create(const Operations &operations)
{
    if (operations.empty() || std::find(operations.begin(), operations.end(), nullptr) != operations.end())
        return ImageFailure::invalidArgument(QString());
    return std::shared_ptr<const CompositeOp>(new CompositeOp(operations));
}

ImageResult<std::shared_ptr<const CompositeOp>> CompositeOp::create(std::shared_ptr<const ImageOp> first,
                                                                    std::shared_ptr<const ImageOp> second)
{
    return create(Operations{std::move(first), std::move(second)});
}

QImage CompositeOp::createCompatibleDestImage(const QImage &source,
                                              std::optional<QImage::Format> format) const
{
    return m_operations.back()->createCompatibleDestImage(source, format);
}

QImage CompositeOp::filter(const QImage &source, QImage *destination) const
{
    QImage current = source;
    // Stops before the last operation, which is the one that gets the destination. With a single
    // operation the loop is skipped and the source goes straight to it.
    for (size_t i = 0; i + 1 < m_operations.size(); ++i) {
        current = m_operations[i]->filter(current, nullptr);
        // A step that yields no picture ends the chain before the destination is handed to anyone.
        if (current.isNull())
            return QImage();
    }
    return m_operations.back()->filter(current, destination);
}

QRectF CompositeOp::getBounds2D(const QImage &source) const
{
    QRectF r = m_operations.front()->getBounds2D(source);
    for (size_t i = 1; i < m_operations.size(); ++i) {
        // Later steps are asked only how they move points, so the box is rebuilt around its four
        // moved corners.
        const QPointF corners[] = {r.topLeft(),
                                   QPointF(r.x() + r.width(), r.y()),
                                   QPointF(r.x() + r.width(), r.y() + r.height()),
                                   QPointF(r.x(), r.y() + r.height())};
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (int c = 0; c < 4; ++c) {
            const QPointF p = m_operations[i]->getPoint2D(corners[c], nullptr);
            // The first corner seeds the limits; starting from the zeros, corners at x 10 and 30
            // would give a minimum of 0.
            minX = c == 0 ? p.x() : std::min(minX, p.x());
            maxX = c == 0 ? p.x() : std::max(maxX, p.x());
            minY = c == 0 ? p.y() : std::min(minY, p.y());
            maxY = c == 0 ? p.y() : std::max(maxY, p.y());
        }
        r = QRectF(minX, minY, maxX - minX, maxY - minY);
    }
    return r;
}

QPointF CompositeOp::getPoint2D(const QPointF &source, QPointF *destination) const
{
    QPointF p = source;
    for (const std::shared_ptr<const ImageOp> &operation : m_operations)
        p = operation->getPoint2D(p, nullptr);
    if (destination)
        *destination = p;
    return p;
}

std::optional<QPainter::RenderHints> CompositeOp::getRenderingHints() const
{
    return m_operations.back()->getRenderingHints();
}

} // namespace orvella
