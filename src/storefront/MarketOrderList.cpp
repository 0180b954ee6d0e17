/*
 * Reads a file of storefront orders into events with their orders and serves the result as a tree
 * and as a flat sequence. For each item MarketOrderListReader builds the order from its
 * attributes, compares catalog, project and subtotal, and lets a MarketOrderReader take the item's
 * content; the item's end comes back here, where the order joins its event. Everything is
 * collected in the reader and moved into the list by install() after a full read, so a failed load
 * leaves the list as it was.
 */
#include "storefront/MarketOrderList.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/settings/DataHome.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "proofing/ProjectManager.h"
#include "proofing/StudioProject.h"
#include "storefront/MarketOrder.h"

#include <QFile>

#include <limits>

namespace orvella {

MarketOrderList::MarketEventItem::MarketEventItem(const QString &eventIden,
                                                  const QString &eventHome,
                                                  const QString &eventName)
    : m_eventIden(eventIden)
    , m_eventHome(eventHome)
    , m_eventName(eventName)
{}

MarketOrderList::MarketOrderList(ProjectManager *projectManager, std::shared_ptr<OrvelLab> lab)
    : m_projectManager(projectManager)
    , m_lab(std::move(lab))
{}

MarketOrderList::~MarketOrderList() = default;

QString MarketOrderList::getCatalogIden() const
{
    return m_lab ? m_lab->getLabID() : QString();
}

QString MarketOrderList::getCatalogName() const
{
    return m_lab ? m_lab->getLabName() : QString();
}

double MarketOrderList::getSubTotalThreshHold() const
{
    return m_lab ? m_lab->getSubTotalThreshHold() : 0.0;
}

bool MarketOrderList::loadMarketOrderList(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        Console::errorLog(QStringLiteral("MarketOrderList: cannot open ") + file + QStringLiteral(": ")
                          + input.errorString());
        return false;
    }
    MarketOrderListReader reader(*this);
    if (!reader.loadMetadata(&input))
        return false;
    // The order matters: loadMetadata must succeed before install replaces anything, and listeners
    // are called last so that they see the new events.
    reader.install();
    fireTreeStructureChanged();
    return true;
}

void MarketOrderList::fireTreeStructureChanged()
{
    for (TreeModelListener *listener : std::as_const(m_treeListeners))
        listener->treeStructureChanged(*this);
}

int MarketOrderList::getSize() const
{
    int size = 0;
    for (const std::shared_ptr<MarketEventItem> &event : m_events)
        size += 1 + int(event->getOrders().size());
    return size;
}

// Walks the events with place as the index of the current event's own entry. With event A holding
// 3 orders and B holding 1, getSize gives 6: A is 0, its orders 1 to 3, B is 4. Index 5 passes A,
// moves place to 0 + 1 + 3 = 4 and gives B's order at 5 - 4 - 1 = 0.
MarketOrderList::Element MarketOrderList::getElementAt(int index) const
{
    if (index < 0)
        return {};
    int place = 0;
    for (const std::shared_ptr<MarketEventItem> &event : m_events) {
        if (index == place)
            return {event.get(), nullptr};
        const int orders = int(event->getOrders().size());
        if (index <= place + orders)
            return {event.get(), event->getOrders().at(index - place - 1).get()};
        place += 1 + orders;
    }
    return {};
}

void MarketOrderList::addTreeModelListener(TreeModelListener *listener)
{
    if (!m_treeListeners.contains(listener))
        m_treeListeners.append(listener);
}

void MarketOrderList::removeTreeModelListener(TreeModelListener *listener)
{
    m_treeListeners.removeAll(listener);
}

MarketOrderList::MarketOrderListReader::MarketOrderListReader(MarketOrderList &list)
    : m_list(list)
{}

MarketOrderList::MarketOrderListReader::~MarketOrderListReader() = default;

void MarketOrderList::MarketOrderListReader::handleNodeTop(const QString &name, const AttributeList &attributes)
{
    if (name != QLatin1String("market-order-item"))
        return;
    m_current = readOrder(attributes);
    if (!m_current)
        return;
    std::shared_ptr<StudioProject> checked;
    // The catalog is compared first, so no project is loaded for an order of another catalog. On
    // either failure checked stays null, and the item reader then skips the print check.
    if (m_current->getCatalogIden() != m_list.getCatalogIden()) {
        m_current->updateStatus(MarketOrder::ErrorStatus::ErrorStatusUnknownCatalog);
    } else {
        ProjectPair project = findProject(m_current->getProjectIden());
        if (!project.checked) {
            m_current->updateStatus(MarketOrder::ErrorStatus::ErrorStatusUnknownProject);
        } else {
            m_current->setStudioProject(project.kept);
            checked = project.checked;
            // A subtotal equal to the threshold passes. The Warn set here can still become Stop or
            // Void when the item reader checks the prints.
            if (m_current->getOrderSubTotal() < m_list.getSubTotalThreshHold())
                m_current->updateStatus(MarketOrder::ErrorStatus::ErrorStatusFailSubTotal);
        }
    }
    // The item reader lives until the next item starts: it is still running its end handler when
    // it hands the item's end back here.
    m_itemReader = std::make_unique<MarketOrder::MarketOrderReader>(this, m_current, std::move(checked));
}

void MarketOrderList::MarketOrderListReader::handleNodeEnd(const QString &name, const QString &)
{
    if (name == QLatin1String("market-order-item")) {
        if (!m_current)
            return;
        m_orders.append(m_current);
        MarketEventItem *event = m_eventsByIden.value(m_current->getEventIden());
        // The first order of an event creates it and supplies its home and name. The raw pointer
        // in the hash stays valid while the vector grows, because the vector holds shared pointers
        // and the items themselves do not move.
        if (!event) {
            m_events.push_back(std::make_shared<MarketEventItem>(
                m_current->getEventIden(), m_current->getEventHome(), m_current->getEventName()));
            event = m_events.back().get();
            m_eventsByIden.insert(m_current->getEventIden(), event);
        }
        event->addOrder(m_current);
        m_current.reset();
    } else if (name == QLatin1String("market-order-list")) {
        m_listEnded = true;
    }
}

void MarketOrderList::MarketOrderListReader::install()
{
    // Without the end of a market-order-list element the list keeps its content; a list element
    // that held no orders does replace it, with nothing.
    if (!m_listEnded)
        return;
    m_list.m_events = std::move(m_events);
    m_list.m_orders = std::move(m_orders);
    // A moved-from container is in an unspecified state, so both are emptied; the hash goes too,
    // since its pointers lead to items the list now owns.
    m_events.clear();
    m_orders.clear();
    m_eventsByIden.clear();
}

std::shared_ptr<MarketOrder> MarketOrderList::MarketOrderListReader::readOrder(const AttributeList &attributes)
{
    const QString none;
    bool complete = true;
    // A null value counts as missing and fails the item further down; the order itself gets an
    // empty string instead.
    auto text = [&](const char *key) {
        const QString value = attributeValue(attributes, QLatin1String(key), none);
        if (value.isNull())
            complete = false;
        return value.isNull() ? QStringLiteral("") : value;
    };
    bool numbers = true;
    auto number = [&](const char *key) {
        bool ok = false;
        const double value = attributeValue(attributes, QLatin1String(key), 0.0, &ok);
        numbers &= ok && !attributes.getValue(QLatin1String(key)).isNull();
        return value;
    };
    const QString orderIden = attributes.getValue(QStringLiteral("order-iden"));
    bool dateOk = true;
    const qint64 seconds = attributeValue(attributes, QStringLiteral("order-date"), qint64(0), &dateOk);
    auto order = std::make_shared<MarketOrder>(orderIden, text("event-iden"));
    order->setEvent(text("event-home"), text("event-name"));
    order->setProjectIden(text("project-iden"));
    order->setCatalogIden(text("catalog-iden"));
    order->setTotals(number("subtotal"), number("salestax"), number("shipping"));
    // A date in seconds whose milliseconds a 64-bit number cannot hold is no date.
    constexpr qint64 kLatestSeconds = std::numeric_limits<qint64>::max() / 1000;
    // The limit is 9223372036854775807 / 1000 = 9223372036854775 seconds. Testing it before the
    // multiplication keeps signed overflow out: 1700000000 becomes 1700000000000, while a value
    // beyond the limit clears dateOk and fails the load below.
    dateOk = dateOk && seconds >= -kLatestSeconds && seconds <= kLatestSeconds;
    order->setOrderDate(dateOk ? seconds * 1000 : 0);
    // The order is built before its id is tested; a rejected one is dropped here, and the null
    // result tells handleNodeTop to start no item reader.
    if (!SystemOrder::parseOrderIden(orderIden) || !complete || !numbers || !dateOk) {
        failLoad(QStringLiteral("the order ") + orderIden + QStringLiteral(" lacks an attribute or a number"));
        return nullptr;
    }
    return order;
}

// An empty pair makes the caller mark the order with an unknown project, which also covers a
// listed project that fails to load.
MarketOrderList::MarketOrderListReader::ProjectPair
MarketOrderList::MarketOrderListReader::findProject(const QString &projectIden)
{
    // The project open in the main window is checked over the open object, whose lock the main
    // window holds; the order keeps a plain adapter of its folder, never the open object itself.
    ImageProject *open = AppState::getProject();
    if (open && open->getProjectID() == projectIden) {
        // The pair is made once per reader, so several orders of the open project share the same
        // two adapters.
        auto found = m_openProjects.constFind(projectIden);
        if (found != m_openProjects.constEnd())
            return *found;
        ProjectPair pair;
        pair.checked = std::make_shared<StudioProject>(*open);
        pair.kept = std::make_shared<StudioProject>(open->getProjectDir(),
                                                    DataHome::getProjectFile(open->getProjectDir()));
        pair.kept->setProjectName(open->getProjectName());
        pair.kept->setProjectIden(projectIden);
        m_openProjects.insert(projectIden, pair);
        return pair;
    }
    if (!m_list.m_projectManager)
        return {};
    const std::shared_ptr<StudioProject> listed = m_list.m_projectManager->getProjectTable().value(projectIden);
    if (!listed)
        return {};
    // Asked before the load, which would change the answer: a project that was loaded already is
    // left as it is, and only one loaded here has its opening lock taken away.
    const bool wasLoaded = listed->getImageProject() != nullptr;
    if (!listed->loadLegacyProject())
        return {};
    // Read for the checks only: the lock the opening took is given back at once, so that the
    // project stays free for the main window and for the import, which opens it afresh.
    if (!wasLoaded)
        listed->getImageProject()->takeOpeningLock();
    return {listed, listed};
}

} // namespace orvella
