/*
 * Builds order records around a single millisecond timestamp that serves as both time and
 * identifier, and parses such identifiers from text.
 */
#include "proofing/SystemOrder.h"

#include "base/NumberText.h"

#include <QDateTime>

namespace orvella {

// The clock is read once, so two orders created within the same millisecond get the same
// identifier.
SystemOrder::SystemOrder(const QString &orderType, qint64 orderNumber, const QString &orderName)
    : SystemOrder(orderType, QDateTime::currentMSecsSinceEpoch(), orderNumber, orderName)
{}

SystemOrder::SystemOrder(const QString &orderType,
                         qint64 orderIden,
                         qint64 orderNumber,
                         const QString &orderName)
    : m_orderType(orderType)
    , m_orderTime(orderIden)
    , m_orderNumber(orderNumber)
    , m_orderName(orderName)
{}

SystemOrder::~SystemOrder() = default;

std::optional<qint64> SystemOrder::parseOrderIden(const QString &text)
{
    return NumberText::toLong(text, NumberText::Whole::DigitsOnly);
}

} // namespace orvella
