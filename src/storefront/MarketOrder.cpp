#include "storefront/MarketOrder.h"

#include "proofing/StudioProject.h"

namespace orvella {

MarketOrder::MarketOrder(const QString &orderId, const QString &eventIden)
    : SystemOrder(QLatin1String(ORDER_TYPE), parseOrderIden(orderId).value_or(-1), QString())
    , m_orderId(orderId)
    , m_eventIden(eventIden)
{
    updateOrderName();
}

MarketOrder::~MarketOrder() = default;

void MarketOrder::setBillToInfo(const BillToInfo &billTo)
{
    m_billTo = billTo;
    updateOrderName();
}

void MarketOrder::updateOrderName()
{
    QString name = QStringLiteral("No. ") + m_orderId;
    for (const QString &part : {m_billTo.fname, m_billTo.lname}) {
        if (!part.trimmed().isEmpty())
            name += QLatin1Char(' ') + part;
    }
    setOrderName(name);
}

} // namespace orvella
