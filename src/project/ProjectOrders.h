#pragma once

#include "base/IoResult.h"
#include "project/ImageProject.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace pugi {
class xml_document;
} // namespace pugi

namespace orvella {

class CropSet;
class ImageData;
class Order;

// A project's orders: each in its file order<n>.xml of the project folder, n its place among them
// from 1; the current one; the count and the current number that project.xml keeps; and the
// listeners told when the current order changes. ImageProject owns it and forwards its order calls
// here.
//
// Threads: the orders are changed on the thread that opens the project and afterwards on the GUI
// thread. The listeners may be added and removed from any thread: they are told while their own
// lock is held, so a listener must not wait for another thread that adds or removes one.
class ProjectOrders
{
public:
    // The project is not owned; it owns this.
    explicit ProjectOrders(ImageProject &project);
    ~ProjectOrders();
    ProjectOrders(const ProjectOrders &) = delete;
    ProjectOrders &operator=(const ProjectOrders &) = delete;

    // The new order becomes the current one and its file is written; a failed write is told.
    void addOrder(std::unique_ptr<Order> order);
    void addOrder(const QString &name);
    void addOrder();
    // Loads the orders first when there is no current order; by name ignoring case; else null.
    Order *getOrder(const QString &name);
    Order *getCurrentOrder() const { return m_currentOrder; }
    void setCurrentOrder(Order *order);
    std::vector<Order *> getAllOrders() const;
    int getNumberOfOrders() const { return m_numberOfOrders; }
    int getCurrentOrderNumber() const { return m_currentOrderNumber; }
    // As project.xml gives them, before the orders are read.
    void setNumberOfOrders(int number) { m_numberOfOrders = number; }
    void setCurrentOrderNumber(int number) { m_currentOrderNumber = number; }

    // Tells the order listeners (unless notifications are held) and writes the current order.
    void orderChanged();
    // The same for a change of that order: its own file is written, so a change of an order that
    // is not the current one is kept too.
    void orderChanged(Order &order);
    IoStatus saveOrder(const pugi::xml_document &document);
    IoStatus saveOrder(const pugi::xml_document &document, const QString &file);
    void removeAllCropSetsOrders(const CropSet &crop, const ImageData &image);
    // Every order's crop-order map for that crop mask merged, by print-size id.
    QMap<QString, int> getCropOrdersInAllOrders(const CropSet &crop, const ImageData &image) const;
    // Of a project's orders (getAllOrders), those with a quantity of the crop mask, by order number.
    static std::map<int, Order *>
    getOrdersHoldingCropSet(const std::vector<Order *> &orders, const CropSet &crop, const ImageData &image);
    void addOrderChangedListener(ImageProject::OrderListener *listener);
    void removeOrderChangedListener(ImageProject::OrderListener *listener);

    // Reads every order file; with none, a first order is made. Fails, keeping the orders as they
    // were, on the first file that cannot be read.
    IoStatus loadOrders();
    // The failures of the order files that cannot be read, each naming its file.
    QStringList unreadableOrderFiles() const;

private:
    // Tells every order listener still registered, in registration order, under the listeners'
    // lock.
    void notifyOrderListeners(Order *order);

    ImageProject &m_project;
    Order *m_currentOrder = nullptr; // one of m_orders
    std::vector<std::unique_ptr<Order>> m_orders;
    int m_numberOfOrders = 0;
    int m_currentOrderNumber = 0;
    bool m_holdOrderNotifications = false;
    // Held while the listeners are told, so one removed from another thread is never told after
    // its removal returns; re-entrant, since a listener may add, remove or change orders.
    mutable std::recursive_mutex m_listenersMutex;
    std::vector<ImageProject::OrderListener *> m_listeners; // not owned; guarded by m_listenersMutex
};

} // namespace orvella
