/*
 * Shows a lab's order-level services as toggles in a scrolling grid, one block per group.
 * Construction works in a fixed order: fetch the services, build the toggles from them, then have
 * every service update itself. The same list later answers for the selection, the size updates and
 * what listeners are given, so it also keeps the size-level services that get no toggle.
 */
#include "orderentry/OrderLevelServicesOnlyDisplay.h"

#include "base/UiUtils.h"
#include "framework/TableLayout.h"
#include "lab/OrvelLab.h"
#include "order/DisplayableService.h"
#include "order/ui/ServiceToggleBinder.h"
#include "orderentry/ServicesGrid.h"

#include <QAbstractButton>
#include <QScrollArea>

namespace orvella {

OrderLevelServicesOnlyDisplay::OrderLevelServicesOnlyDisplay(OrvelLab &lab, QWidget *owner, Order *order)
    : QWidget(owner)
    , m_lab(lab)
    , m_order(order)
    , m_binder(new ServiceToggleBinder(this))
{
    Q_ASSERT(UiUtils::isGuiThread());
    init();
}

OrderLevelServicesOnlyDisplay::~OrderLevelServicesOnlyDisplay() = default;

void OrderLevelServicesOnlyDisplay::init()
{
    m_services = m_lab.getDisplayableOrderServices(this, m_order);
    buildDisplay();
    updateDisplayableServices();
}

void OrderLevelServicesOnlyDisplay::buildDisplay()
{
    auto *grid = new TableLayout({0, TableLayout::FILL, 0}, {0, 0, 0, TableLayout::FILL, 0}, this);
    QScrollArea *pane = getServicesDisplay();
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Gives the viewport the panel's background role, so the space around a panel smaller than the
    // pane matches it.
    pane->viewport()->setBackgroundRole(pane->widget()->backgroundRole());
    pane->setParent(this);
    grid->addWidget(pane, QStringLiteral("1,3"));
}

// Does more than return the pane: each call replaces the grid with a new one, and services marked
// as initially selected are selected here and their sizes updated.
QScrollArea *OrderLevelServicesOnlyDisplay::getServicesDisplay()
{
    m_grid = std::make_unique<ServicesGrid>();
    const ServicesGrid::Groups groups = ServicesGrid::groupServices(
        m_services, [](const DisplayableService &service) { return !service.isOfferedOnSizeLevel(); });
    for (const QString &group : groups.order) {
        m_grid->beginGroup(group);
        for (const std::shared_ptr<DisplayableService> &service : groups.services.value(group)) {
            m_grid->addToggle(m_binder->toggleFor(service, m_grid->panel()), service);
            if (service->isInitiallySelected()) {
                service->setSelected(true);
                service->updateSizes();
            }
        }
        m_grid->endGroup();
    }
    return m_grid->scrollPane();
}

void OrderLevelServicesOnlyDisplay::addServicesSelectedListener(
    OrderServicesDisplay::OrderServicesSelected *listener)
{
    // Null is dropped here, so notifyListeners can call without a check. The list does not own its
    // listeners; one has to be removed before it is destroyed.
    if (listener)
        m_listeners.push_back(listener);
}

void OrderLevelServicesOnlyDisplay::removeServicesSelectedListener(
    OrderServicesDisplay::OrderServicesSelected *listener)
{
    std::erase(m_listeners, listener);
}

void OrderLevelServicesOnlyDisplay::notifyListeners()
{
    // Walks a copy, so a listener may add or remove listeners while it is called; one removed
    // during the round is still called from the copy and must live until the round ends.
    const std::vector<OrderServicesDisplay::OrderServicesSelected *> listeners = m_listeners;
    for (OrderServicesDisplay::OrderServicesSelected *listener : listeners)
        listener->setOrderServices(m_services);
}

std::vector<std::shared_ptr<DisplayableService>> OrderLevelServicesOnlyDisplay::getSelectedServices() const
{
    return ServicesGrid::getSelectedServices(m_services);
}

std::shared_ptr<OrderOverlays> OrderLevelServicesOnlyDisplay::getOrderProduct(DisplayableService &service,
                                                                              const QString &productKind)
{
    Q_UNUSED(service);
    Q_UNUSED(productKind);
    // This display makes no order products, so callers get null whatever the service or kind.
    return nullptr;
}

void OrderLevelServicesOnlyDisplay::setOrderMasterPaperType(DisplayableService *service)
{
    Q_UNUSED(service);
}

void OrderLevelServicesOnlyDisplay::updateDisplayableServiceSizes(const ImageSize &size)
{
    for (const std::shared_ptr<DisplayableService> &service : m_services)
        service->updateSize(size);
}

void OrderLevelServicesOnlyDisplay::updateDisplayableServices()
{
    for (const std::shared_ptr<DisplayableService> &service : m_services)
        service->updateService();
}

} // namespace orvella
