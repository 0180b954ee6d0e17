#pragma once

#include <QString>

#include <optional>

namespace orvella {

// The base of the order records of the portfolio tools and of the storefront: an order type, the
// order's time, which is also its identifier, and values whose meaning the subclasses fix (the
// order number, the count of its files, its name and its result). A value holder; one thread at
// a time.
class SystemOrder
{
public:
    // Timed now.
    SystemOrder(const QString &orderType, qint64 orderNumber, const QString &orderName);
    // Timed by the identifier.
    SystemOrder(const QString &orderType, qint64 orderIden, qint64 orderNumber, const QString &orderName);
    virtual ~SystemOrder();

    // The identifier of a decimal text; none for a text that is not a whole number.
    static std::optional<qint64> parseOrderIden(const QString &text);

    const QString &getOrderType() const { return m_orderType; }
    void setOrderType(const QString &type) { m_orderType = type; }

    // Milliseconds since 1970; the identifier and the time are one value.
    qint64 getOrderIden() const { return m_orderTime; }
    qint64 getOrderTime() const { return m_orderTime; }
    // The same as decimal text.
    QString getOrderIdenXVal() const { return QString::number(m_orderTime); }
    QString getOrderTimeXVal() const { return QString::number(m_orderTime); }

    qint64 getOrderNumber() const { return m_orderNumber; }
    void setOrderNumber(qint64 number) { m_orderNumber = number; }
    // Starts at 1.
    qint64 getOrderFileCount() const { return m_orderFileCount; }
    void setOrderFileCount(qint64 count) { m_orderFileCount = count; }
    const QString &getOrderName() const { return m_orderName; }
    void setOrderName(const QString &name) { m_orderName = name; }
    const QString &getOrderResult() const { return m_orderResult; }
    void setOrderResult(const QString &result) { m_orderResult = result; }

private:
    QString m_orderType;
    qint64 m_orderTime;
    qint64 m_orderNumber;
    qint64 m_orderFileCount = 1;
    QString m_orderName;
    QString m_orderResult;
};

} // namespace orvella
