/*
 * Owns a project's orders in memory and keeps their files in step with them. An order's place in
 * the list plus one is its number and names its file, and the current order is a plain pointer
 * into that list. The count has to be set before loading, because it decides how many files are
 * read. Adding an order writes it at once, and later changes come through orderChanged, which
 * tells the listeners and rewrites the file. While files are being loaded a flag silences
 * orderChanged, so that building the orders neither notifies nor writes.
 */
#include "project/ProjectOrders.h"

#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlDocumentWriter.h"
#include "order/Order.h"
#include "order/OrderFormFile.h"

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

namespace {

// Writes the order's project form. An order that dropped lines while being read keeps the file
// as read in a copy first; without that copy nothing is written (the next change tries again).
// An order names its buyers, their addresses, phones and e-mails: its files are the owner's alone.
IoStatus writeProjectOrderFile(Order &order, const ImageProject &project, const QString &file)
{
    const IoStatus kept = OrderFormFile::backupBeforeFirstWrite(order, file);
    if (!kept) {
        Console::log(QStringLiteral(" COULD NOT KEEP A COPY OF THE ORDER FILE ") + kept.errorMessage());
        return kept;
    }
    const std::unique_ptr<pugi::xml_document> document = order.toXml(project);
    return XmlDocumentWriter::writePrivate(*document, file);
}

} // namespace

ProjectOrders::ProjectOrders(ImageProject &project)
    : m_project(project)
{}

// Defined here, where Order is a complete type: the header only declares it, and deleting through
// unique_ptr needs its full definition.
ProjectOrders::~ProjectOrders() = default;

// A null order is ignored. The order is kept as the current one even when its file could not be
// written, and the order listeners are not told from here.
void ProjectOrders::addOrder(std::unique_ptr<Order> order)
{
    if (!order)
        return;
    // Counted from the stored number of orders: with 2 orders the new one gets number 3 and the
    // third order file.
    const int number = m_numberOfOrders + 1;
    m_numberOfOrders = number;
    m_currentOrderNumber = number;
    // Replaces whatever number the order came with, and precedes toXml so that the document is
    // built from the final number.
    order->setOrderNumber(number);
    // The plain pointer stays good after the move into m_orders below, because moving a unique_ptr
    // does not move the order it points to.
    m_currentOrder = order.get();
    const std::unique_ptr<pugi::xml_document> document = order->toXml(m_project);
    const IoStatus written = XmlDocumentWriter::writePrivate(*document, m_project.getOrderFile(number));
    m_orders.push_back(std::move(order));
    if (!written) {
        // The box shows HTML, so the error text is escaped to keep characters such as < from being
        // read as tags.
        UiUtils::showMessageLater(
            nullptr,
            QStringLiteral("<html>There was an error saving the newly created order. <p>Please "
                           "report this following error to orvella ASAP: <p><p>")
                + written.errorMessage().toHtmlEscaped(),
            QStringLiteral("Error"),
            UserDialogs::ERROR_MESSAGE);
    }
}

void ProjectOrders::addOrder(const QString &name)
{
    addOrder(std::make_unique<Order>(m_numberOfOrders + 1, name, &m_project));
}

void ProjectOrders::addOrder()
{
    // With a count of 0 the name is "Order1", with 4 it is "Order5".
    addOrder(QStringLiteral("Order") + QString::number(m_numberOfOrders + 1));
}

Order *ProjectOrders::getOrder(const QString &name)
{
    // The test is for a current order, not for an empty list. After setCurrentOrder(nullptr) the
    // next lookup therefore reads the files again and replaces the Order objects, ending pointers
    // handed out before.
    if (!m_currentOrder) {
        const IoStatus loaded = loadOrders();
        // A failed load is only logged; the search then runs over the orders held before it.
        if (!loaded)
            Console::log(QStringLiteral(" THERE WAS AN ERROR LOADING THE ORDER FILE ")
                         + loaded.errorMessage());
    }
    for (const auto &order : m_orders) {
        // When names repeat, the order with the lowest place wins.
        if (order->getOrderName().compare(name, Qt::CaseInsensitive) == 0)
            return order.get();
    }
    return nullptr;
}

// Null clears the pointer but leaves the current number as it was. Listeners are told even while
// orderChanged is held back, and nothing is written.
void ProjectOrders::setCurrentOrder(Order *order)
{
    m_currentOrder = order;
    if (order)
        m_currentOrderNumber = order->getOrderNumber();
    notifyOrderListeners(order);
}

// The pointers stay owned here and end when the orders are loaded again. Their sequence matters:
// getOrdersHoldingCropSet derives order numbers from it.
std::vector<Order *> ProjectOrders::getAllOrders() const
{
    std::vector<Order *> orders;
    orders.reserve(m_orders.size());
    for (const auto &order : m_orders)
        orders.push_back(order.get());
    return orders;
}

void ProjectOrders::orderChanged()
{
    // Without a current order there is no file to write, so only the listeners hear of it, with
    // null.
    if (m_currentOrder)
        orderChanged(*m_currentOrder);
    else if (!m_holdOrderNotifications)
        notifyOrderListeners(nullptr);
}

void ProjectOrders::orderChanged(Order &order)
{
    // During loading this returns before both the notice and the write, so an order being read
    // cannot overwrite its own file.
    if (m_holdOrderNotifications)
        return;
    // Listeners get the current order even when another one changed.
    notifyOrderListeners(m_currentOrder);
    // The order's file is order<n>.xml by its place among the project's orders (an order read
    // from a file without a number keeps number 0); an order the project does not hold has none.
    int number = &order == m_currentOrder ? m_currentOrderNumber : -1;
    // Runs only for an order that is not current. The third order is found at index 2 and gets
    // number 3; one that is not in the list leaves -1.
    for (std::size_t index = 0; number < 0 && index < m_orders.size(); ++index) {
        if (m_orders[index].get() == &order)
            number = static_cast<int>(index) + 1;
    }
    if (number < 0)
        return;
    const IoStatus written = writeProjectOrderFile(order, m_project, m_project.getOrderFile(number));
    if (!written)
        Console::errorLog(QStringLiteral("ERROR SAVING ORDER ") + written.errorMessage());
}

// Writes the caller's document to the file of the current number. If there is a current order, its
// backup must succeed first, or the file stays untouched.
IoStatus ProjectOrders::saveOrder(const pugi::xml_document &document)
{
    const QString file = m_project.getOrderFile(m_currentOrderNumber);
    if (m_currentOrder) {
        const IoStatus kept = OrderFormFile::backupBeforeFirstWrite(*m_currentOrder, file);
        if (!kept) {
            Console::log(QStringLiteral(" COULD NOT KEEP A COPY OF THE ORDER FILE ") + kept.errorMessage());
            return kept;
        }
    }
    return saveOrder(document, file);
}

// Makes no backup of its own; that is done by the overload above, which knows the order.
IoStatus ProjectOrders::saveOrder(const pugi::xml_document &document, const QString &file)
{
    const IoStatus written = XmlDocumentWriter::writePrivate(document, file);
    if (!written)
        Console::log(QStringLiteral("COULD NOT SAVE THE ORDER FILE BECAUSE ") + written.errorMessage());
    return written;
}

// Rewrites the file of every order, whether or not it held the crop. A failed write is logged and
// the remaining orders are still handled.
void ProjectOrders::removeAllCropSetsOrders(const CropSet &crop, const ImageData &image)
{
    for (const auto &order : m_orders) {
        order->removeCropsOrders(image, crop);
        const IoStatus written
            = writeProjectOrderFile(*order, m_project, m_project.getOrderFile(order->getOrderNumber()));
        if (!written)
            Console::log(
                QStringLiteral(" COULD NOT SAVE ORDER FILE WHEN REMOVING ALL CROP SET ORDERS BECAUSE ")
                + written.errorMessage());
    }
}

// insert replaces an earlier entry, so quantities are not added up: 2 in the first order and 5 in
// the second for the same id give 5.
QMap<QString, int> ProjectOrders::getCropOrdersInAllOrders(const CropSet &crop, const ImageData &image) const
{
    QMap<QString, int> merged;
    for (const auto &order : m_orders) {
        const QMap<QString, int> map = cropOrderMap(*order, image, crop);
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
            merged.insert(entry.key(), entry.value());
    }
    return merged;
}

// Numbers come from the position in the given list: if the first and third of three orders hold
// the crop, the keys are 1 and 3. A shortened or re-sorted list would give wrong numbers, and the
// entries must not be null.
std::map<int, Order *> ProjectOrders::getOrdersHoldingCropSet(const std::vector<Order *> &orders,
                                                              const CropSet &crop,
                                                              const ImageData &image)
{
    std::map<int, Order *> holding;
    for (std::size_t index = 0; index < orders.size(); ++index) {
        if (orders[index]->cropSetHasOrders(image, crop))
            holding.emplace(static_cast<int>(index) + 1, orders[index]);
    }
    return holding;
}

void ProjectOrders::addOrderChangedListener(ImageProject::OrderListener *listener)
{
    const std::lock_guard lock(m_listenersMutex);
    // Null and listeners already present are passed over, so a listener is told once per change
    // and one removal is enough.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void ProjectOrders::removeOrderChangedListener(ImageProject::OrderListener *listener)
{
    const std::lock_guard lock(m_listenersMutex);
    std::erase(m_listeners, listener);
}

void ProjectOrders::notifyOrderListeners(Order *order)
{
    const std::lock_guard lock(m_listenersMutex);
    // The loop runs over a copy, since a listener may add or remove others while being told, which
    // would invalidate iterators into m_listeners. One added meanwhile is first told at the next
    // change.
    const std::vector<ImageProject::OrderListener *> listeners = m_listeners;
    for (ImageProject::OrderListener *listener : listeners) {
        // A listener told earlier may have removed this one on this thread meanwhile.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->orderChanged(order);
    }
}

// Goes through all files instead of stopping at the first bad one, and changes nothing in memory.
// A count of 0 gives an empty list.
QStringList ProjectOrders::unreadableOrderFiles() const
{
    QStringList failures;
    for (int number = 1; number <= m_numberOfOrders; ++number) {
        const IoStatus readable = OrderFormFile::check(m_project.getOrderFile(number));
        if (!readable)
            failures.append(readable.errorMessage());
    }
    return failures;
}

IoStatus ProjectOrders::loadOrders()
{
    // Both ways out of the reading loop must clear this again; left set, later order changes would
    // be neither told nor written.
    m_holdOrderNotifications = true;
    // The orders gather in a local list first, so a file that fails halfway leaves m_orders and
    // the current order as they were.
    std::vector<std::unique_ptr<Order>> loaded;
    QStringList removed;
    for (int number = 1; number <= m_numberOfOrders; ++number) {
        IoResult<std::unique_ptr<Order>> order
            = OrderFormFile::read(m_project.getOrderFile(number), &m_project);
        if (!order) {
            m_holdOrderNotifications = false;
            Console::log(QStringLiteral(" THERE WAS AN ERROR LOADING THE ORDER FILE ")
                         + order.errorMessage());
            return IoStatus::failure(QStringLiteral("There was an error loading your order: \n")
                                     + order.errorMessage());
        }
        removed.append(OrderFormFile::removedLines(*order.value()));
        loaded.push_back(std::move(order).value());
    }
    // Frees the orders held before, so m_currentOrder must not be used until it is set again
    // below.
    m_orders = std::move(loaded);
    m_holdOrderNotifications = false;

    // Nothing is written back: an order file stays as read until the order changes, so one that
    // dropped lines keeps them on disk until the user has seen the notice.

    if (!removed.isEmpty()) {
        QString text
            = QStringLiteral("<html>One or more orders in your project could not be loaded properly<br>"
                             "and had to be removed from your project. A possible cause of this is<br>"
                             "that the size you ordered is no longer available through your lab.<br>"
                             "The affected orders are:<br><br>");
        for (const QString &line : removed)
            text += line.toHtmlEscaped() + QStringLiteral("<br>");
        UiUtils::showMessageLater(
            nullptr, text, QStringLiteral("Orders Removed"), UserDialogs::WARNING_MESSAGE);
    }

    if (m_orders.empty()) {
        // This value is short-lived: addOrder() sets both count and current number itself, which
        // after a count of 0 makes both 1.
        m_currentOrderNumber -= 1;
        addOrder();
        return IoStatus::success();
    }
    // A current number outside the orders would leave the project without a current order and
    // have the orders read again at the next lookup: the last order stands in.
    if (m_currentOrderNumber < 1 || m_currentOrderNumber > static_cast<int>(m_orders.size()))
        m_currentOrderNumber = static_cast<int>(m_orders.size());
    // Numbers start at 1 and indexes at 0: current number 2 picks index 1. With three orders, a
    // stored 7 has just been brought down to 3.
    m_currentOrder = m_orders[static_cast<std::size_t>(m_currentOrderNumber - 1)].get();
    return IoStatus::success();
}

} // namespace orvella
