/*
 * Owns a canvas's guide lines and the pointer to the picked one, finds the line near a point, and
 * turns layers and lines into rows to snap to. Lines come in through addGuideLine, and a line's
 * address stays the same until removeGuideLine or clear destroys it, so raw pointers to it can be
 * handed out in between. Both of those let go of the pick before the line behind it is destroyed.
 */
#include "canvas/CanvasGuides.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/GuideLine.h"
#include "canvas/Layer.h"

#include <cmath>

namespace orvella {

CanvasGuides::CanvasGuides(const DigitalCanvas &canvas)
    : m_canvas(canvas)
{}

CanvasGuides::~CanvasGuides() = default;

void CanvasGuides::addGuideLine(std::unique_ptr<GuideLine> guide)
{
    if (!guide)
        return;
    for (const std::unique_ptr<GuideLine> &held : m_lines) {
        if (*held == *guide)
            return;
    }
    m_lines.push_back(std::move(guide));
}

void CanvasGuides::removeGuideLine(GuideLine *guide)
{
    if (m_selected == guide)
        m_selected = nullptr;
    std::erase_if(m_lines, [guide](const std::unique_ptr<GuideLine> &held) { return held.get() == guide; });
}

void CanvasGuides::clear()
{
    m_selected = nullptr;
    m_lines.clear();
}

GuideLine *CanvasGuides::getGuideLine(const QPointF &point) const
{
    // The cast cuts the fraction, so a click at 99.9 is compared as 99.
    const int x = static_cast<int>(point.x());
    const int y = static_cast<int>(point.y());
    for (const std::unique_ptr<GuideLine> &guide : m_lines) {
        const int at = guide->getOrientation() == GuideLine::HORIZONTAL ? y : x;
        if (std::abs(guide->getPosition() - at) <= DigitalCanvas::GUIDE_CLICK_LENIENCY)
            return guide.get();
    }
    return nullptr;
}

std::vector<std::array<int, 4>> CanvasGuides::getSnapPoints(const Layer *moving) const
{
    std::vector<std::array<int, 4>> points;
    const std::vector<std::unique_ptr<Layer>> &layers = m_canvas.getLayers();
    // One layer and no line stops here even when moving is null; one layer and one line (1 + 1 =
    // 2) go on.
    if (layers.size() + m_lines.size() <= 1)
        return points;
    // Rounds halves upward: 2.5 gives 3 and -2.5 gives -2, where std::lround would give -3.
    const auto nearest = [](double v) {
        return static_cast<int>(std::floor(static_cast<float>(v) + 0.5f));
    };
    for (const std::unique_ptr<Layer> &layer : layers) {
        if (layer.get() == moving)
            continue;
        const QRectF b = layer->getRotatedBounds();
        points.push_back({nearest(b.left()), nearest(b.top()), nearest(b.right()), nearest(b.bottom())});
    }
    for (const std::unique_ptr<GuideLine> &guide : m_lines) {
        const int at = guide->getPosition();
        // A line has no thickness, so its row repeats the position: a vertical line at 50 on a
        // page 400 high gives {50, 0, 50, 400}.
        if (guide->getOrientation() == GuideLine::VERTICAL)
            points.push_back({at, 0, at, m_canvas.getHeight()});
        else
            points.push_back({0, at, m_canvas.getWidth(), at});
    }
    return points;
}

} // namespace orvella
