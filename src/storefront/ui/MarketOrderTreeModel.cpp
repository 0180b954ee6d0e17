/*
 * Presents a MarketOrderList as a two-level tree of events and their orders. No node objects are
 * kept: an index carries its event in its internal id, and the other methods work out the level
 * and the parent from that number. Rows are read from the list on each call.
 */
#include "storefront/ui/MarketOrderTreeModel.h"

#include "storefront/MarketOrder.h"
#include "storefront/MarketOrderList.h"

#include <QSize>

namespace orvella {

// An event row's internal id is 0; an order row's is its event's row + 1.
MarketOrderTreeModel::MarketOrderTreeModel(std::shared_ptr<MarketOrderList> list, QObject *parent)
    : QAbstractItemModel(parent)
    , m_list(std::move(list))
{}

MarketOrderTreeModel::~MarketOrderTreeModel() = default;

// Subtracting 1 from the internal id gives the event's row. An order row beyond the event's orders
// yields null.
std::shared_ptr<MarketOrder> MarketOrderTreeModel::orderAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return nullptr;
    const auto &event = m_list->getEvents().at(std::size_t(index.internalId() - 1));
    return event->getOrders().value(index.row());
}

QModelIndex MarketOrderTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, quintptr(0));
    // The third order of the second event gets row 2 and id 1 + 1 = 2; parent turns that 2 back
    // into event row 1.
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex MarketOrderTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int MarketOrderTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_list->getEvents().size());
    // Orders are leaves.
    if (parent.internalId() != 0)
        return 0;
    return int(m_list->getEvents().at(std::size_t(parent.row()))->getOrders().size());
}

int MarketOrderTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant MarketOrderTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::SizeHintRole)
        return QSize(0, kRowHeight);
    // The rows are widgets of their own: the name is for accessibility only, not drawn beneath.
    if (role != Qt::AccessibleTextRole)
        return {};
    if (const std::shared_ptr<MarketOrder> order = orderAt(index))
        return order->getOrderName();
    const auto &event = m_list->getEvents().at(std::size_t(index.row()));
    // A name that is blank or only spaces is replaced by the event's home.
    return event->getEventName().trimmed().isEmpty() ? event->getEventHome() : event->getEventName();
}

} // namespace orvella
