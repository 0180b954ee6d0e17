#pragma once

#include <QString>

namespace pugi {
class xml_node;
}

namespace orvella {

// One order whose card data was fetched to this computer: the storefront order id and the time
// of the fetch (decimal milliseconds since 1970 UTC). A record read without both values holds
// neither and matches no order.
class PhotographerCCOrderInfo
{
public:
    static constexpr char XML_ORDER_INFO[] = "order-info";
    static constexpr char XML_OID[] = "oid";
    static constexpr char XML_ENC_TIMESTAMP[] = "enc-timestamp";
    static constexpr char CYPHERTEXT_EXTENSION[] = ".enc";

    PhotographerCCOrderInfo(const QString &orderId, const QString &timestamp);
    // From an order-info element.
    explicit PhotographerCCOrderInfo(const pugi::xml_node &element);

    // Null for a record without values.
    const QString &getOrderId() const { return m_orderId; }
    const QString &getTimestamp() const { return m_timestamp; }
    bool matches(const QString &orderId) const;

    // Appends the record's order-info element; empty for a record without values.
    void appendXml(pugi::xml_node parent) const;
    // The order's card-data file in cdata_storage exists and is not empty. An order id that is
    // not a plain name names no file.
    bool getHasValidCyphertextFile() const;

private:
    QString m_orderId;
    QString m_timestamp;
};

} // namespace orvella
