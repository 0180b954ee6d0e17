#pragma once

#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "order/DisplayableService.h"
#include "order/OrderOverlays.h"
#include "order/ServiceDisplay.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace orvella::test {

// A display of order services with no screen: it holds the lab's displayable order services,
// refreshes them as a real display does, remembers the confirmed paper type, keeps one overlay
// product for every service when given one, and records the warnings it is asked to show.
class StubServiceDisplay : public ServiceDisplay
{
public:
    struct Warning
    {
        QStringList exclusiveIds;
        QString sizeName;
        Selectable *source = nullptr;
    };

    void showServicesOf(const OrvelLab &lab, Order *order)
    {
        services = lab.getDisplayableOrderServices(this, order);
    }

    // Null when the display has no service of that id.
    std::shared_ptr<DisplayableService> service(const QString &id) const
    {
        for (const std::shared_ptr<DisplayableService> &shown : services) {
            if (shown->getID() == id)
                return shown;
        }
        return nullptr;
    }

    DisplayableService *getOrderMasterPaperType() const override { return master; }
    std::shared_ptr<OrderOverlays> getOrderProduct(DisplayableService &, const QString &productKind) override
    {
        return productKind == QLatin1String(OrderOverlays::PRODUCT_TYPE) ? overlay : nullptr;
    }
    void setOrderMasterPaperType(DisplayableService *service) override { master = service; }
    void updateDisplayableServiceSizes(const ImageSize &size) override
    {
        for (const std::shared_ptr<DisplayableService> &shown : services)
            shown->updateSize(size);
    }
    void updateDisplayableServices() override
    {
        for (const std::shared_ptr<DisplayableService> &shown : services)
            shown->updateService();
    }
    void checkExclusiveOrderedPrintLevelServicesWarning(const QStringList &exclusiveIds,
                                                        const QString &sizeName,
                                                        Selectable &source) override
    {
        warnings.push_back({exclusiveIds, sizeName, &source});
    }

    std::vector<std::shared_ptr<DisplayableService>> services;
    DisplayableService *master = nullptr;
    std::shared_ptr<OrderOverlays> overlay;
    std::vector<Warning> warnings;
};

} // namespace orvella::test
