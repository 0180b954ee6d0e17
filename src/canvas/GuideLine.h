#pragma once

#include "base/IoResult.h"

#include <memory>

class QPainter;

namespace pugi {
class xml_node;
}

namespace orvella {

class DigitalCanvas;

// A horizontal or vertical line across a canvas that helps place layers. Its place is a fraction
// of the canvas's pixel height (horizontal) or width (vertical), so it stays on the page at every
// size; set from pixels, it lies on a pixel row or column of the canvas at that size. The canvas's
// thread.
class GuideLine
{
public:
    static constexpr int HORIZONTAL = 0;
    static constexpr int VERTICAL = 1;
    static constexpr int TYPE_USER_DEFINED = 0;
    static constexpr int TYPE_LAB_DEFINED = 1;

    static constexpr char XML_GUIDELINE[] = "GuideLine";
    static constexpr char XML_ORIENTATION[] = "Orientation";
    static constexpr char XML_POSITION[] = "Position";
    static constexpr char XML_GUIDELINE_TYPE[] = "GuideLineType";

    // canvas not owned.
    GuideLine(DigitalCanvas *canvas, int orientation, int position, int type);

    int getOrientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    int getGuideLineType() const { return m_type; }
    void setType(int type) { m_type = type; }

    // Whole pixels of the canvas's current size, cut toward zero.
    int getPosition() const;
    // From pixels of the canvas's current size; a canvas of that side 0 gives the fraction 0.
    void setPosition(int pixels);
    double getFraction() const { return m_position; }

    bool canMove() const { return m_type == TYPE_USER_DEFINED; }

    void drawLine(QPainter &g) const;

    void appendXML(pugi::xml_node parent) const;
    // Fails when Orientation or Position is missing or not a number.
    static IoResult<std::unique_ptr<GuideLine>> readXML(const pugi::xml_node &element, DigitalCanvas *canvas);

    // Orientation and position; type and canvas do not count.
    bool operator==(const GuideLine &other) const;

private:
    int side() const;

    DigitalCanvas *m_canvas; // not owned
    int m_orientation;
    double m_position = 0.0;
    int m_type;
};

} // namespace orvella
