#pragma once

#include "order/ServiceDisplay.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class QLabel;

namespace orvella {

class CropSet;
class DisplayableService;
class ImageData;
class ImageSize;
class Order;
class OrderOverlays;
class OrvelLab;
class ServiceToggleBinder;
class ServicesGrid;

// The "Print Services" tab of the "Services" dialog: for one image and crop mask, the lab's order
// services for the prints ordered of that mask, stored as print-level services of (image, crop
// mask, size) when the dialog saves. When no service can be offered (no prints, package prints,
// a mask of an image placed in a composite, projection sales) it says why instead.
// Nothing reaches the order before saveSelectedServices. GUI thread only, construction included:
// the toggles it builds are widgets.
class FinishingServicesPanel : public QWidget, public ServiceDisplay
{
public:
    // The lab, image, crop mask and order outlive the panel; not owned.
    FinishingServicesPanel(OrvelLab &lab,
                           std::shared_ptr<ImageData> imageData,
                           std::shared_ptr<CropSet> cropSet,
                           Order *order,
                           bool inProjectionSales);
    ~FinishingServicesPanel() override;

    std::shared_ptr<OrderOverlays> getOrderProduct(DisplayableService &service, const QString &productKind) override;
    DisplayableService *getOrderMasterPaperType() const override { return m_orderMasterPaperType; }
    void setOrderMasterPaperType(DisplayableService *service) override { m_orderMasterPaperType = service; }
    void updateDisplayableServiceSizes(const ImageSize &size) override;
    void updateDisplayableServices() override;
    QWidget *dialogParent() const override { return const_cast<FinishingServicesPanel *>(this); }

    void saveSelectedServices();

    // What the panel shows, for the people who test it: the services in catalogue order, the
    // toggle of each shown one, and the message when none can be offered (null otherwise).
    const std::vector<std::shared_ptr<DisplayableService>> &services() const { return m_services; }
    QAbstractButton *toggleOf(const DisplayableService &service) const;
    QLabel *message() const { return m_message; }

private:
    void init();
    void setupOrderedSizes();
    bool checkService(const std::shared_ptr<DisplayableService> &service);
    void buildDisplay();
    QWidget *getServicesDisplay();
    void showPleaseOrderSomething();
    // The ordered sizes whose zero-precision names the service does not exclude.
    std::vector<std::shared_ptr<ImageSize>> productSizes(const DisplayableService &service) const;

    OrvelLab &m_lab; // not owned
    std::shared_ptr<ImageData> m_imageData;
    std::shared_ptr<CropSet> m_cropSet;
    Order *m_order; // not owned
    bool m_inProjectionSales;
    bool m_hasPackagePrints = false;
    std::vector<std::shared_ptr<DisplayableService>> m_services;
    std::vector<std::shared_ptr<ImageSize>> m_orderedSizes;
    QStringList m_orderedSizeNames;
    QStringList m_currentServices;
    // By service, in the order checkService met them.
    std::vector<std::pair<std::shared_ptr<DisplayableService>, std::vector<std::shared_ptr<ImageSize>>>>
        m_sizeServices;
    std::map<const DisplayableService *, std::shared_ptr<OrderOverlays>> m_products;
    std::map<const DisplayableService *, QAbstractButton *> m_toggles; // owned by the grid's panel
    std::unique_ptr<ServicesGrid> m_grid;
    ServiceToggleBinder *m_binder; // owned by the panel
    DisplayableService *m_orderMasterPaperType = nullptr; // one of m_services
    QLabel *m_message = nullptr;                          // owned by the panel
};

} // namespace orvella
