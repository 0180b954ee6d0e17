#pragma once

#include <QPointF>

#include <array>
#include <memory>
#include <vector>

namespace orvella {

class DigitalCanvas;
class GuideLine;
class Layer;

// The guide lines of a canvas, each held once in the order added, the one the user has picked, and
// what a dragged layer snaps to: the other layers' bounds and the guide lines. It serves the
// canvas's document (reading, writing and painting the lines) and its editing.
//
// Threads: as its canvas.
class CanvasGuides
{
public:
    explicit CanvasGuides(const DigitalCanvas &canvas);
    ~CanvasGuides();

    const std::vector<std::unique_ptr<GuideLine>> &getGuideLines() const { return m_lines; }
    // Added unless null or an equal guide line is there.
    void addGuideLine(std::unique_ptr<GuideLine> guide);
    void removeGuideLine(GuideLine *guide);
    void clear();
    // The first guide line within the click leniency of the point.
    GuideLine *getGuideLine(const QPointF &point) const;
    GuideLine *getSelectedGuide() const { return m_selected; }
    void setSelectedGuide(GuideLine *guide) { m_selected = guide; }

    // A row (x1, y1, x2, y2) for every other layer's pixel bounds and every guide line; none with
    // one layer and guide line together at most.
    std::vector<std::array<int, 4>> getSnapPoints(const Layer *moving) const;

private:
    const DigitalCanvas &m_canvas;
    std::vector<std::unique_ptr<GuideLine>> m_lines;
    GuideLine *m_selected = nullptr; // one of m_lines
};

} // namespace orvella
