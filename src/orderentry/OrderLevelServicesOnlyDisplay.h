#pragma once

#include "order/ServiceDisplay.h"
#include "orderentry/OrderServicesDisplay.h"

#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;

namespace orvella {

class DisplayableService;
class ImageSize;
class Order;
class OrvelLab;
class ServiceToggleBinder;
class ServicesGrid;

// The panel the Create Lab Order wizard places in its page for labs that keep their order services
// inside it: the lab's order services that are not offered per print size, by catalogue group,
// for the entire order only. The wizard reads the choices with getSelectedServices.
//
// It remembers no paper type, so the paper-type question never re-checks an earlier choice here.
// GUI thread only, construction included.
class OrderLevelServicesOnlyDisplay : public QWidget, public ServiceDisplay
{
public:
    // The lab and order outlive the panel; not owned. The owner is the panel's first parent.
    OrderLevelServicesOnlyDisplay(OrvelLab &lab, QWidget *owner, Order *order);
    ~OrderLevelServicesOnlyDisplay() override;

    // Not owned; the listener outlives its registration.
    void addServicesSelectedListener(OrderServicesDisplay::OrderServicesSelected *listener);
    void removeServicesSelectedListener(OrderServicesDisplay::OrderServicesSelected *listener);
    // Hands every service, chosen or not, to the listeners.
    void notifyListeners();
    std::vector<std::shared_ptr<DisplayableService>> getSelectedServices() const;

    DisplayableService *getOrderMasterPaperType() const override { return nullptr; }
    std::shared_ptr<OrderOverlays> getOrderProduct(DisplayableService &service,
                                                   const QString &productKind) override;
    void setOrderMasterPaperType(DisplayableService *service) override;
    void updateDisplayableServiceSizes(const ImageSize &size) override;
    void updateDisplayableServices() override;
    QWidget *dialogParent() const override { return const_cast<OrderLevelServicesOnlyDisplay *>(this); }

private:
    void init();
    void buildDisplay();
    QScrollArea *getServicesDisplay();

    OrvelLab &m_lab;                                                        // not owned
    Order *m_order;                                                         // not owned
    std::vector<OrderServicesDisplay::OrderServicesSelected *> m_listeners; // not owned
    std::vector<std::shared_ptr<DisplayableService>> m_services;
    std::unique_ptr<ServicesGrid> m_grid;
    ServiceToggleBinder *m_binder; // owned by the panel
};

} // namespace orvella
