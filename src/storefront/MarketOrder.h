#pragma once

#include "base/metadata/MetadataReader.h"
#include "proofing/SystemOrder.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

namespace orvella {

class MarketOrderList;
class StudioProject;

// One storefront customer order as the order manager keeps it: the ordered prints by image name,
// the event it was placed in, the project it belongs to, the customer's ship-to and bill-to records,
// the totals and a status that tells whether it can be imported as it stands. Its order name is the
// display name, "No. " + the order id, then the bill-to first and last name when not blank.
//
// Threads: a value holder built by one thread (the list's reader) and then read by many; the only
// change after reading, setOrderStatusSent, is a single atomic write of the status code.
class MarketOrder : public SystemOrder
{
public:
    static constexpr char ORDER_TYPE[] = "market";

    // The status codes, most severe first.
    enum OrderStatus : int {
        OrderStatusVoid = 0, // cannot be handled here: wrong lab, unknown project, no prints
        OrderStatusStop = 1, // the order's images need attention
        OrderStatusWarn = 2, // below the price threshold
        OrderStatusPass = 3, // can be imported
        OrderStatusSent = 4, // imported into a lab order
    };

    // Why an order is not Pass; each has a fixed status code and message.
    enum class ErrorStatus {
        ErrorStatusNull,
        ErrorStatusUnknownCatalog,
        ErrorStatusUnknownProject,
        ErrorStatusHasImageIssues,
        ErrorStatusIncompleteOrder,
        ErrorStatusFailSubTotal,
    };
    static int statusCodeOf(ErrorStatus error);
    static QString messageOf(ErrorStatus error);

    // One ordered print of an image: a print-size name (width "x" height, as 8x10), a quantity,
    // its price, the service codes, and what the check of the project's image found.
    class OrderPrint
    {
    public:
        // The image must be located / rotated before it can be printed.
        static constexpr int ImageToBeLocated = 1;
        static constexpr int ImageToBeRotated = 2;

        OrderPrint() = default;
        OrderPrint(const QString &printSize, int quantity, const QStringList &services = {})
            : m_printSize(printSize)
            , m_quantity(quantity)
            , m_services(services)
        {}
        const QString &getName() const { return m_name; }
        void setName(const QString &name) { m_name = name; }
        const QString &getPrintSize() const { return m_printSize; }
        void setSize(const QString &size) { m_printSize = size; }
        int getQuantity() const { return m_quantity; }
        void setQuantity(int quantity) { m_quantity = quantity; }
        double getCost() const { return m_cost; }
        void setCost(double cost) { m_cost = cost; }
        int getCustomSize() const { return m_customSize; }
        void setCustomSize(int customSize) { m_customSize = customSize; }
        bool isCustomSize() const { return m_customSize == 1; }
        const QStringList &getServices() const { return m_services; }
        void addService(const QString &code) { m_services.append(code); }
        bool hasServices() const { return !m_services.isEmpty(); }
        int getImageFlags() const { return m_imageFlags; }
        // The project image's low-resolution proxy file; null when the print has none.
        const QString &getLowResImageFile() const { return m_lowResFile; }

        // Checks the print's image in the project and raises the owner's status for what needs
        // attention: true when the image must be located or rotated. An image the project lacks
        // raises nothing.
        bool verifyPrint(const StudioProject &project, MarketOrder &owner);

    private:
        QString m_name;
        QString m_printSize;
        int m_quantity = 0;
        double m_cost = 0.0;
        int m_customSize = 0;
        QStringList m_services;
        int m_imageFlags = 0;
        QString m_lowResFile;
    };

    // Where the prints go.
    struct ShipToInfo
    {
        QString fname, lname, address, city, state, zip, phone, country;
        const QString &getFname() const { return fname; }
        const QString &getLname() const { return lname; }
        const QString &getAddress() const { return address; }
        const QString &getCity() const { return city; }
        const QString &getState() const { return state; }
        const QString &getZip() const { return zip; }
        const QString &getPhone() const { return phone; }
        const QString &getCountry() const { return country; }
    };

    // Who pays: the ship-to lines and an e-mail address. The name is the order's display name.
    struct BillToInfo : ShipToInfo
    {
        QString email;
        const QString &getEmail() const { return email; }
    };

    // Image name -> its prints, in name order.
    using PrintList = QMap<QString, QList<OrderPrint>>;

    MarketOrder(const QString &orderId, const QString &eventIden);
    MarketOrder(const MarketOrder &other);
    MarketOrder &operator=(const MarketOrder &) = delete;
    ~MarketOrder() override;

    const QString &getOrderID() const { return m_orderId; }
    const QString &getEventIden() const { return m_eventIden; }
    const QString &getEventHome() const { return m_eventHome; }
    const QString &getEventName() const { return m_eventName; }
    const QString &getProjectIden() const { return m_projectIden; }
    const QString &getCatalogIden() const { return m_catalogIden; }
    void setEvent(const QString &eventHome, const QString &eventName);
    void setProjectIden(const QString &projectIden) { m_projectIden = projectIden; }
    void setCatalogIden(const QString &catalogIden) { m_catalogIden = catalogIden; }

    // Milliseconds since 1970; 0 when the service gave no date.
    qint64 getOrderDate() const { return m_orderDate; }
    void setOrderDate(qint64 milliseconds) { m_orderDate = milliseconds; }
    double getOrderSubTotal() const { return m_subTotal; }
    double getOrderSalesTax() const { return m_salesTax; }
    double getOrderShipping() const { return m_shipping; }
    double getOrderTotalDue() const { return m_subTotal + m_salesTax + m_shipping; }
    void setTotals(double subTotal, double salesTax, double shipping);

    // The project's adapter; null until set. Shared with the order manager's list.
    StudioProject *getStudioProject() const { return m_studioProject.get(); }
    const std::shared_ptr<StudioProject> &studioProject() const { return m_studioProject; }
    void setStudioProject(std::shared_ptr<StudioProject> project) { m_studioProject = std::move(project); }

    // The prints by image name; none when the service sent no prints element.
    const std::optional<PrintList> &getOrderPrints() const { return m_printList; }
    // The same, empty when there is none.
    const PrintList &getPrintList() const;
    // Starts an empty prints map (replacing any earlier one).
    void newPrintList() { m_printList.emplace(); }
    // Adds the print under the image name, starting the map when there is none; the added print.
    OrderPrint &addPrint(const QString &imageName, const OrderPrint &print);

    const std::optional<ShipToInfo> &getShipToInfo() const { return m_shipTo; }
    void setShipToInfo(std::optional<ShipToInfo> shipTo) { m_shipTo = std::move(shipTo); }
    const std::optional<BillToInfo> &getBillToInfo() const { return m_billTo; }
    // Renames the order after the bill-to name.
    void setBillToInfo(std::optional<BillToInfo> billTo);

    int getStatus() const { return m_statusCode.load(std::memory_order_relaxed); }
    ErrorStatus getErrorStatus() const { return m_errorStatus; }
    QString getStatusMessage() const { return messageOf(m_errorStatus); }
    // Takes the error when it is more severe than the current status; the first of two equally
    // severe errors stays.
    void updateStatus(ErrorStatus error);
    // The error status and its message stay.
    void setOrderStatusSent() { m_statusCode.store(OrderStatusSent, std::memory_order_relaxed); }
    bool isOrderStatusSent() const { return hasSentCondition(); }

    bool hasVoidCondition() const { return getStatus() == OrderStatusVoid; }
    bool hasStopCondition() const { return getStatus() == OrderStatusStop; }
    bool hasWarnCondition() const { return getStatus() == OrderStatusWarn; }
    bool hasPassCondition() const { return getStatus() == OrderStatusPass; }
    bool hasSentCondition() const { return getStatus() == OrderStatusSent; }
    bool hasFailCondition() const { return getStatus() < OrderStatusPass; }
    bool hasSafeCondition() const { return getStatus() >= OrderStatusPass; }
    bool hasInfoCondition() const { return getStatus() > OrderStatusVoid; }

    // Reads one market-order-item's content into its order, then gives the events back to the
    // parent reader at the item's end, after naming the order and checking its prints.
    class MarketOrderReader : public MetadataReader
    {
    public:
        // The prints are checked against the project when there is one.
        MarketOrderReader(MetadataReader *parent,
                          std::shared_ptr<MarketOrder> order,
                          std::shared_ptr<StudioProject> checkedProject);
        void handleNodeTop(const QString &name, const AttributeList &attributes) override;
        void handleNodeEnd(const QString &name, const QString &text) override;

    private:
        std::shared_ptr<MarketOrder> m_order;
        std::shared_ptr<StudioProject> m_checked;
        OrderPrint *m_currentPrint = nullptr; // in m_order's prints
    };

private:
    void updateOrderName();

    QString m_orderId;
    QString m_eventIden;
    QString m_eventHome;
    QString m_eventName;
    QString m_projectIden;
    QString m_catalogIden;
    qint64 m_orderDate = 0;
    double m_subTotal = 0.0;
    double m_salesTax = 0.0;
    double m_shipping = 0.0;
    std::shared_ptr<StudioProject> m_studioProject;
    std::optional<PrintList> m_printList;
    std::optional<ShipToInfo> m_shipTo;
    std::optional<BillToInfo> m_billTo;
    ErrorStatus m_errorStatus = ErrorStatus::ErrorStatusNull;
    std::atomic<int> m_statusCode = OrderStatusPass;
};

} // namespace orvella
