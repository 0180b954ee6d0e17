/*
 * Gives a new design its identifier at construction and guards its three folders: requireValue
 * throws before the assignment happens, so a refused folder leaves the old one in place.
 */
#include "proofing/DigitalDesign.h"

#include "proofing/DigitalException.h"
#include "proofing/DigitalProject.h"

namespace orvella {

DigitalDesign::DigitalDesign()
    : DigitalDesign(QStringLiteral(""))
{}

DigitalDesign::DigitalDesign(const QString &name)
    : m_designName(name)
    , m_designIden(DigitalProject::generateIden())
{}

DigitalDesign::~DigitalDesign() = default;

void DigitalDesign::setDesignPath(const QString &folder)
{
    // Only a null string is refused; an empty one is stored.
    m_designPath = DigitalException::requireValue(folder, "design-path");
}

void DigitalDesign::setLayoutPath(const QString &folder)
{
    m_layoutPath = DigitalException::requireValue(folder, "layout-path");
}

void DigitalDesign::setCanvasPath(const QString &folder)
{
    m_canvasPath = DigitalException::requireValue(folder, "canvas-path");
}

} // namespace orvella
