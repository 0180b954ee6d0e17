/*
 * Keeps a guide line's place as a fraction of the canvas side it is measured along, and turns it
 * into pixels when asked or drawn. Each conversion goes through side(), so a guide follows the
 * canvas when its size changes. The XML holds the fraction, while readXML passes through whole
 * pixels on its way back to the constructor.
 */
#include "canvas/GuideLine.h"

#include "base/DoubleFormat.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"
#include "canvas/DigitalCanvas.h"

#include <QPainter>

#include <pugixml.hpp>

#include <cmath>

namespace orvella {

GuideLine::GuideLine(DigitalCanvas *canvas, int orientation, int position, int type)
    : m_canvas(canvas)
    , m_orientation(orientation)
    , m_type(type)
{
    // Needs the canvas and the orientation set already, as side() reads both.
    setPosition(position);
}

// Any orientation other than VERTICAL counts as horizontal, here and in drawLine.
int GuideLine::side() const
{
    return m_orientation == VERTICAL ? m_canvas->getWidth() : m_canvas->getHeight();
}

// Pixel 25 of 100 is stored as 0.25; at a side of 150 that is 37.5 and gives 37, while drawLine
// rounds it to 38.
int GuideLine::getPosition() const
{
    return NumberText::clampedToInt(m_position * side());
}

void GuideLine::setPosition(int pixels)
{
    const int pixelSide = side();
    m_position = pixelSide > 0 ? static_cast<double>(pixels) / pixelSide : 0.0;
}

void GuideLine::drawLine(QPainter &g) const
{
    QColor color(255, 165, 0);
    // The lab's guides are tested first, so they stay red even when selected.
    if (m_type == TYPE_LAB_DEFINED)
        color = Qt::red;
    else if (m_canvas->getSelectedGuide() == this)
        color = Qt::green;
    g.save();
    g.setPen(QPen(color, 1));
    const float place = std::floor(static_cast<float>(m_position) * static_cast<float>(side()) + 0.5f);
    const int at = NumberText::clampedToInt(place);
    if (m_orientation == VERTICAL)
        g.drawLine(at, 0, at, m_canvas->getHeight());
    else
        g.drawLine(0, at, m_canvas->getWidth(), at);
    g.restore();
}

void GuideLine::appendXML(pugi::xml_node parent) const
{
    pugi::xml_node element = parent.append_child(XML_GUIDELINE);
    XmlUtils::createNode(element, QString::fromLatin1(XML_ORIENTATION), QString::number(m_orientation));
    XmlUtils::createNode(element, QString::fromLatin1(XML_POSITION), DoubleFormat::toText(m_position));
    XmlUtils::createNode(element, QString::fromLatin1(XML_GUIDELINE_TYPE), QString::number(m_type));
}

IoResult<std::unique_ptr<GuideLine>> GuideLine::readXML(const pugi::xml_node &element, DigitalCanvas *canvas)
{
    const QString orientationText = XmlUtils::getNodeValue(element, QString::fromLatin1(XML_ORIENTATION));
    const QString positionText = XmlUtils::getNodeValue(element, QString::fromLatin1(XML_POSITION));
    const std::optional<int> orientation
        = NumberText::toInt(orientationText, NumberText::Whole::BlanksAround);
    if (!orientation)
        return IoStatus::failure(NumberText::forInputString(orientationText));
    const std::optional<double> position = NumberText::toDoubleWithinInt(positionText);
    if (!position)
        return IoStatus::failure(NumberText::forInputString(positionText));
    // A missing or unreadable type is no error: the guide becomes a user-defined one.
    const std::optional<int> type
        = NumberText::toInt(XmlUtils::getNodeValue(element, QString::fromLatin1(XML_GUIDELINE_TYPE)),
                            NumberText::Whole::BlanksAround);
    const int pixelSide = *orientation == VERTICAL ? canvas->getWidth() : canvas->getHeight();
    // Cutting to a whole pixel moves the guide onto the pixel grid: 0.3337 of 1000 becomes pixel
    // 333 and is kept as 0.333.
    const int pixels = NumberText::clampedToInt(*position * pixelSide);
    return std::make_unique<GuideLine>(canvas, *orientation, pixels, type.value_or(TYPE_USER_DEFINED));
}

bool GuideLine::operator==(const GuideLine &other) const
{
    // The fractions are compared exactly, so the same pixel on canvases of different sizes usually
    // does not match.
    return m_orientation == other.m_orientation && m_position == other.m_position;
}

} // namespace orvella
