#pragma once

#include "proofing/SystemOrder.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace orvella {

class StudioProject;

// One storefront customer order as the order manager keeps it: the ordered prints by image name,
// the event it was placed in, the project it belongs to and the customer's ship-to and bill-to
// records. Its order name is the display name, "No. " + the order id, then the bill-to first and
// last name when not blank. A value holder; one thread at a time.
class MarketOrder : public SystemOrder
{
public:
    static constexpr char ORDER_TYPE[] = "market";

    // One ordered print of an image: a print-size name (width "x" height, as 8x10), a quantity
    // and its service texts.
    class OrderPrint
    {
    public:
        OrderPrint(const QString &printSize, int quantity, const QStringList &services = {})
            : m_printSize(printSize)
            , m_quantity(quantity)
            , m_services(services)
        {}
        const QString &getPrintSize() const { return m_printSize; }
        int getQuantity() const { return m_quantity; }
        const QStringList &getServices() const { return m_services; }

    private:
        QString m_printSize;
        int m_quantity;
        QStringList m_services;
    };

    // Where the prints go.
    struct ShipToInfo
    {
        QString fname, lname, address, city, state, zip, phone;
        const QString &getFname() const { return fname; }
        const QString &getLname() const { return lname; }
        const QString &getAddress() const { return address; }
        const QString &getCity() const { return city; }
        const QString &getState() const { return state; }
        const QString &getZip() const { return zip; }
        const QString &getPhone() const { return phone; }
    };

    // Who pays: the name shown in the order's display name and the e-mail address that goes with
    // the drop-ship data.
    struct BillToInfo
    {
        QString fname, lname, email;
        const QString &getEmail() const { return email; }
    };

    // Image name -> its prints, in name order.
    using PrintList = QMap<QString, QList<OrderPrint>>;

    MarketOrder(const QString &orderId, const QString &eventIden);
    ~MarketOrder() override;

    const QString &getOrderID() const { return m_orderId; }
    const QString &getEventIden() const { return m_eventIden; }

    // The project's adapter; null until set. Shared with the order manager's list.
    StudioProject *getStudioProject() const { return m_studioProject.get(); }
    void setStudioProject(std::shared_ptr<StudioProject> project) { m_studioProject = std::move(project); }

    const PrintList &getPrintList() const { return m_printList; }
    void addPrint(const QString &imageName, const OrderPrint &print) { m_printList[imageName].append(print); }

    const std::optional<ShipToInfo> &getShipToInfo() const { return m_shipTo; }
    void setShipToInfo(std::optional<ShipToInfo> shipTo) { m_shipTo = std::move(shipTo); }
    const BillToInfo &getBillToInfo() const { return m_billTo; }
    // Renames the order after the bill-to name.
    void setBillToInfo(const BillToInfo &billTo);

    bool isOrderStatusSent() const { return m_sent; }
    void setOrderStatusSent() { m_sent = true; }

private:
    void updateOrderName();

    QString m_orderId;
    QString m_eventIden;
    std::shared_ptr<StudioProject> m_studioProject;
    PrintList m_printList;
    std::optional<ShipToInfo> m_shipTo;
    BillToInfo m_billTo;
    bool m_sent = false;
};

} // namespace orvella
