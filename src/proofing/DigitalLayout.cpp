/*
 * Maintains a portfolio's order records in a list for order and a pointer set that filters
 * repeats, and guards its folder paths against null.
 */
#include "proofing/DigitalLayout.h"

#include "proofing/DigitalDesign.h"
#include "proofing/DigitalException.h"
#include "proofing/DigitalProject.h"
#include "proofing/SystemOrder.h"

namespace orvella {

DigitalLayout::DigitalLayout()
    : DigitalLayout(QStringLiteral(""))
{}

DigitalLayout::DigitalLayout(const QString &name)
    : m_layoutName(name)
    , m_layoutIden(DigitalProject::generateIden())
{}

DigitalLayout::~DigitalLayout() = default;

QString DigitalLayout::getDesignName() const
{
    return m_design ? m_design->getDesignName() : QString();
}

void DigitalLayout::setCanvasPath(const QString &folder)
{
    m_canvasPath = DigitalException::requireValue(folder, "canvas-path");
}

void DigitalLayout::setLayoutPath(const QString &folder)
{
    m_layoutPath = DigitalException::requireValue(folder, "layout-path");
}

void DigitalLayout::addOrderSummaryItem(const std::shared_ptr<SystemOrder> &order)
{
    // The second member of insert's result is true only for a new pointer; the list's shared
    // ownership keeps that address from being reused while it is in the set.
    if (order && m_orderMembers.insert(order.get()).second)
        m_orderSummary.push_back(order);
    // Runs for null and repeated records too, replacing any count set by setOrderCount.
    m_orderCount = int(m_orderSummary.size());
}

void DigitalLayout::clearOrderSummary()
{
    // Both are emptied together, or a record added again later would be taken for a repeat.
    m_orderSummary.clear();
    m_orderMembers.clear();
}

} // namespace orvella
