#pragma once

#include "base/metadata/MetadataReader.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace orvella {

class MarketOrder;
class OrvelLab;
class ProjectManager;
class StudioProject;

// The downloaded storefront orders, grouped by storefront event: events in order of their first
// order in the file, each with its orders in file order. Reading a file checks every order against
// the lab and the local projects and gives it its status (MarketOrder). The list is also the tree
// (list, events, orders) and the flat sequence (each event followed by its orders) that the order
// manager window shows through an item-model adapter.
//
// Threads: a list is built by one thread (a download or a re-read) and then handed over whole, after
// which it is only read, apart from the orders' status writes. loadMarketOrderList uses the project
// manager, which is not thread-safe: its callers serialise the loads. Listeners are called on the
// thread that fires.
class MarketOrderList
{
public:
    // One storefront event and its orders; home and name are the first order's.
    class MarketEventItem
    {
    public:
        MarketEventItem(const QString &eventIden, const QString &eventHome, const QString &eventName);
        const QString &getEventIden() const { return m_eventIden; }
        const QString &getEventHome() const { return m_eventHome; }
        const QString &getEventName() const { return m_eventName; }
        const QList<std::shared_ptr<MarketOrder>> &getOrders() const { return m_orders; }
        void addOrder(std::shared_ptr<MarketOrder> order) { m_orders.append(std::move(order)); }

    private:
        QString m_eventIden;
        QString m_eventHome;
        QString m_eventName;
        QList<std::shared_ptr<MarketOrder>> m_orders;
    };

    // Told when the list's events and orders were replaced.
    class TreeModelListener
    {
    public:
        virtual ~TreeModelListener() = default;
        virtual void treeStructureChanged(const MarketOrderList &list) = 0;
    };

    // One place of the flat sequence: an event, or an order with its event.
    struct Element
    {
        const MarketEventItem *event = nullptr;
        const MarketOrder *order = nullptr; // null for the event's own place
    };

    // The manager is not owned and outlives the list; the lab may be null (no order then matches).
    MarketOrderList(ProjectManager *projectManager, std::shared_ptr<OrvelLab> lab);
    ~MarketOrderList();
    MarketOrderList(const MarketOrderList &) = delete;
    MarketOrderList &operator=(const MarketOrderList &) = delete;

    QString getCatalogIden() const;
    QString getCatalogName() const;
    double getSubTotalThreshHold() const;
    const std::shared_ptr<OrvelLab> &getLab() const { return m_lab; }

    // Reads the file into this list: true when it was read whole, and the events and orders then
    // replace the list's; false, logged, when it cannot be opened or read, and the list stays.
    bool loadMarketOrderList(const QString &file);
    void reload() { fireTreeStructureChanged(); }
    void fireTreeStructureChanged();

    const std::vector<std::shared_ptr<MarketEventItem>> &getEvents() const { return m_events; }
    const QList<std::shared_ptr<MarketOrder>> &getOrders() const { return m_orders; }
    // Events plus the orders of all events.
    int getSize() const;
    // The place of the flat sequence; empty for an index outside it.
    Element getElementAt(int index) const;

    void addTreeModelListener(TreeModelListener *listener);
    void removeTreeModelListener(TreeModelListener *listener);

    // Collects one file's orders and installs them into its list when the root element ends. An item
    // without a required attribute, or with a number that does not read as one, fails the parse.
    class MarketOrderListReader : public MetadataReader
    {
    public:
        explicit MarketOrderListReader(MarketOrderList &list);
        ~MarketOrderListReader() override;
        void handleNodeTop(const QString &name, const AttributeList &attributes) override;
        void handleNodeEnd(const QString &name, const QString &text) override;
        // Puts what was read into the list; only after the whole file read, since content after the
        // list's end can still fail it.
        void install();

    private:
        std::shared_ptr<MarketOrder> readOrder(const AttributeList &attributes);
        // The project the order's prints are checked against, and the one the order keeps.
        struct ProjectPair
        {
            std::shared_ptr<StudioProject> checked;
            std::shared_ptr<StudioProject> kept;
        };
        ProjectPair findProject(const QString &projectIden);

        MarketOrderList &m_list;
        std::vector<std::shared_ptr<MarketEventItem>> m_events;
        QHash<QString, MarketEventItem *> m_eventsByIden;
        QList<std::shared_ptr<MarketOrder>> m_orders;
        std::shared_ptr<MarketOrder> m_current;
        bool m_listEnded = false;
        std::unique_ptr<MetadataReader> m_itemReader;
        // The project open in the main window, looked at over its own object while reading.
        QHash<QString, ProjectPair> m_openProjects;
    };

private:
    ProjectManager *m_projectManager; // not owned
    std::shared_ptr<OrvelLab> m_lab;
    std::vector<std::shared_ptr<MarketEventItem>> m_events;
    QList<std::shared_ptr<MarketOrder>> m_orders;
    QList<TreeModelListener *> m_treeListeners; // not owned
};

} // namespace orvella
