/*
 * Holds one order's data, ranks its problems and fills it from parsed elements. MarketOrderReader
 * turns print, service and address elements into the order's fields; when the item ends it checks
 * the prints against the project, if it was given one, and passes the end on to its parent reader.
 * Problems go through updateStatus, which only lets the status get more severe, so the worst
 * result remains whichever check runs first.
 */
#include "storefront/MarketOrder.h"

#include "image/ImageData.h"
#include "proofing/StudioProject.h"

namespace orvella {

// Several errors share a code, so the code alone does not tell the cause: an unknown catalog, an
// unknown project and an incomplete order are all Void (0). updateStatus compares these numbers,
// so a smaller one must mean a worse problem.
int MarketOrder::statusCodeOf(ErrorStatus error)
{
    switch (error) {
    case ErrorStatus::ErrorStatusNull:
        return OrderStatusPass;
    case ErrorStatus::ErrorStatusUnknownCatalog:
    case ErrorStatus::ErrorStatusUnknownProject:
    case ErrorStatus::ErrorStatusIncompleteOrder:
        return OrderStatusVoid;
    case ErrorStatus::ErrorStatusHasImageIssues:
        return OrderStatusStop;
    case ErrorStatus::ErrorStatusFailSubTotal:
        return OrderStatusWarn;
    }
    return OrderStatusVoid;
}

QString MarketOrder::messageOf(ErrorStatus error)
{
    switch (error) {
    case ErrorStatus::ErrorStatusNull:
        return QStringLiteral("");
    case ErrorStatus::ErrorStatusUnknownCatalog:
        return QStringLiteral("Unknown Catalog");
    case ErrorStatus::ErrorStatusUnknownProject:
        return QStringLiteral("Unknown Project");
    case ErrorStatus::ErrorStatusHasImageIssues:
        return QStringLiteral("Issues with the Images");
    case ErrorStatus::ErrorStatusIncompleteOrder:
        return QStringLiteral("Incomplete Order");
    case ErrorStatus::ErrorStatusFailSubTotal:
        return QStringLiteral("Subtotal does not pass price threshhold");
    }
    return QString();
}

// An id that parseOrderIden rejects gives order number -1, while m_orderId keeps the text as
// received.
MarketOrder::MarketOrder(const QString &orderId, const QString &eventIden)
    : SystemOrder(QLatin1String(ORDER_TYPE), parseOrderIden(orderId).value_or(-1), QString())
    , m_orderId(orderId)
    , m_eventIden(eventIden)
{
    updateOrderName();
}

// Written out because std::atomic cannot be copied: the status is loaded from the other order. The
// copy shares the StudioProject with the original, and a field added to the class must be added
// here too.
MarketOrder::MarketOrder(const MarketOrder &other)
    : SystemOrder(other)
    , m_orderId(other.m_orderId)
    , m_eventIden(other.m_eventIden)
    , m_eventHome(other.m_eventHome)
    , m_eventName(other.m_eventName)
    , m_projectIden(other.m_projectIden)
    , m_catalogIden(other.m_catalogIden)
    , m_orderDate(other.m_orderDate)
    , m_subTotal(other.m_subTotal)
    , m_salesTax(other.m_salesTax)
    , m_shipping(other.m_shipping)
    , m_studioProject(other.m_studioProject)
    , m_printList(other.m_printList)
    , m_shipTo(other.m_shipTo)
    , m_billTo(other.m_billTo)
    , m_errorStatus(other.m_errorStatus)
    , m_statusCode(other.getStatus())
{}

MarketOrder::~MarketOrder() = default;

void MarketOrder::setEvent(const QString &eventHome, const QString &eventName)
{
    m_eventHome = eventHome;
    m_eventName = eventName;
}

void MarketOrder::setTotals(double subTotal, double salesTax, double shipping)
{
    m_subTotal = subTotal;
    m_salesTax = salesTax;
    m_shipping = shipping;
}

const MarketOrder::PrintList &MarketOrder::getPrintList() const
{
    static const PrintList none;
    return m_printList ? *m_printList : none;
}

// The returned reference points into the stored list and holds only until that list changes, for
// instance when another print of the same image makes it grow.
MarketOrder::OrderPrint &MarketOrder::addPrint(const QString &imageName, const OrderPrint &print)
{
    if (!m_printList)
        m_printList.emplace();
    QList<OrderPrint> &prints = (*m_printList)[imageName];
    prints.append(print);
    return prints.last();
}

void MarketOrder::setBillToInfo(std::optional<BillToInfo> billTo)
{
    m_billTo = std::move(billTo);
    updateOrderName();
}

// An order starts at Pass (3). A low subtotal gives 2 < 3 and is stored as Warn; an image problem
// then gives 1 < 2 and replaces it with Stop. Only the code is atomic; m_errorStatus is a plain
// field, so call this while a single thread still builds the order.
void MarketOrder::updateStatus(ErrorStatus error)
{
    const int code = statusCodeOf(error);
    if (code < getStatus()) {
        m_errorStatus = error;
        m_statusCode.store(code, std::memory_order_relaxed);
    }
}

void MarketOrder::updateOrderName()
{
    QString name = QStringLiteral("No. ") + QString::number(getOrderNumber());
    if (m_billTo) {
        for (const QString &part : {m_billTo->fname, m_billTo->lname}) {
            // Blank parts are skipped, others are added untrimmed: number 1042 with a first name
            // of spaces and the last name Lee gives "No. 1042 Lee".
            if (!part.trimmed().isEmpty())
                name += QLatin1Char(' ') + part;
        }
    }
    setOrderName(name);
}

bool MarketOrder::OrderPrint::verifyPrint(const StudioProject &project, MarketOrder &owner)
{
    const std::shared_ptr<ImageData> image = project.getImageDataByName(m_name);
    if (!image)
        return false;
    // An image still to be located ends the check: the flag replaces earlier ones, and neither
    // rotation nor the proxy file is looked at.
    if (project.isImageToBeLocated(*image)) {
        m_imageFlags = ImageToBeLocated;
        owner.updateStatus(ErrorStatus::ErrorStatusHasImageIssues);
        return true;
    }
    if (project.isImageToBeRotated(*image)) {
        m_imageFlags |= ImageToBeRotated;
        owner.updateStatus(ErrorStatus::ErrorStatusHasImageIssues);
    }
    m_lowResFile = image->getLowResImageFile();
    // A missing proxy file or a custom size is reported to the owner without setting a flag, so
    // the method can return false for a print that has stopped the order.
    if (m_lowResFile.isNull())
        owner.updateStatus(ErrorStatus::ErrorStatusHasImageIssues);
    if (isCustomSize())
        owner.updateStatus(ErrorStatus::ErrorStatusHasImageIssues);
    return m_imageFlags != 0;
}

namespace {

// The address lines that the bill-to and ship-to records share.
template<typename Text> void readAddress(MarketOrder::ShipToInfo &address, const Text &text)
{
    address.fname = text("fname");
    address.lname = text("lname");
    address.address = text("address");
    address.city = text("city");
    address.state = text("state");
    address.zip = text("zip");
    address.phone = text("phone");
    address.country = text("country");
}

} // namespace

MarketOrder::MarketOrderReader::MarketOrderReader(MetadataReader *parent,
                                                  std::shared_ptr<MarketOrder> order,
                                                  std::shared_ptr<StudioProject> checkedProject)
    : MetadataReader(parent)
    , m_order(std::move(order))
    , m_checked(std::move(checkedProject))
{}

void MarketOrder::MarketOrderReader::handleNodeTop(const QString &name, const AttributeList &attributes)
{
    const QString none;
    auto text = [&attributes, &none](const char *key) {
        const QString value = attributeValue(attributes, QLatin1String(key), none);
        return value.isNull() ? QStringLiteral("") : value;
    };
    if (name == QLatin1String("prints")) {
        m_order->newPrintList();
        // newPrintList destroys the prints this pointer may lead into, so it is cleared to keep a
        // following service element from writing there.
        m_currentPrint = nullptr;
    } else if (name == QLatin1String("print")) {
        OrderPrint print;
        print.setName(text("name"));
        print.setSize(text("size"));
        bool ok = true;
        bool allOk = true;
        print.setQuantity(attributeValue(attributes, QStringLiteral("qty"), 0, &ok));
        allOk &= ok;
        print.setCost(attributeValue(attributes, QStringLiteral("cost"), 0.0, &ok));
        allOk &= ok;
        print.setCustomSize(attributeValue(attributes, QStringLiteral("custom_size"), 0, &ok));
        allOk &= ok;
        // The text lambda turns a missing attribute into an empty string, so name and size are
        // looked up again here to find out whether they were missing.
        if (!allOk || attributes.getValue(QStringLiteral("name")).isNull()
            || attributes.getValue(QStringLiteral("size")).isNull()) {
            failLoad(QStringLiteral("a print of order ") + m_order->getOrderID() + QStringLiteral(" is malformed"));
            return;
        }
        // Must point at the stored print, not the local one: service elements come later and add
        // their codes through this pointer.
        m_currentPrint = &m_order->addPrint(print.getName(), print);
    } else if (name == QLatin1String("service")) {
        if (m_currentPrint)
            m_currentPrint->addService(text("code"));
    } else if (name == QLatin1String("bill-info")) {
        BillToInfo bill;
        readAddress(bill, text);
        bill.email = text("email");
        m_order->setBillToInfo(bill);
    } else if (name == QLatin1String("ship-info")) {
        ShipToInfo ship;
        readAddress(ship, text);
        m_order->setShipToInfo(ship);
    }
}

void MarketOrder::MarketOrderReader::handleNodeEnd(const QString &name, const QString &text)
{
    if (name != QLatin1String("market-order-item"))
        return;
    m_order->updateOrderName();
    if (const std::shared_ptr<StudioProject> &checked = m_checked) {
        // The prints can be judged only now that the whole item is read. A missing list and an
        // empty one both make the order Void.
        if (!m_order->m_printList || m_order->m_printList->isEmpty()) {
            m_order->updateStatus(ErrorStatus::ErrorStatusIncompleteOrder);
        } else {
            for (QList<OrderPrint> &prints : *m_order->m_printList) {
                for (OrderPrint &print : prints)
                    print.verifyPrint(*checked, *m_order);
            }
        }
    }
    m_currentPrint = nullptr;
    loadMetadataParent(name, text);
}

} // namespace orvella
