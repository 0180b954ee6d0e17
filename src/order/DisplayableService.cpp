#include "order/DisplayableService.h"

#include "image/ImageSize.h"
#include "lab/Service.h"
#include "order/DisplayableServiceSize.h"

#include <algorithm>

namespace orvella {

DisplayableService::DisplayableService(std::shared_ptr<const Service> service, Order *order)
    : m_service(std::move(service))
    , m_order(order)
{
    Q_ASSERT(m_service);
}

DisplayableService::~DisplayableService() = default;

const QString &DisplayableService::getID() const
{
    return m_service->getID();
}

const QString &DisplayableService::getDescription() const
{
    return m_service->getDescription();
}

void DisplayableService::setupSizes(const std::vector<std::shared_ptr<ImageSize>> &sizes)
{
    const QStringList &excluded = m_service->getExcludeSizesList();
    for (const std::shared_ptr<ImageSize> &size : sizes) {
        if (!excluded.contains(size->getZeroPrecisionName()))
            addImageSize(size);
    }
}

void DisplayableService::addImageSize(const std::shared_ptr<ImageSize> &size)
{
    auto added = std::make_shared<DisplayableServiceSize>(size);
    auto [found, inserted] = m_sizesByRecord.try_emplace(size.get(), added);
    if (inserted) {
        m_sizes.push_back(added);
        return;
    }
    std::replace(m_sizes.begin(), m_sizes.end(), found->second, added);
    found->second = added;
}

void DisplayableService::removeImageSize(const ImageSize &size)
{
    const auto found = m_sizesByRecord.find(&size);
    if (found == m_sizesByRecord.end())
        return;
    std::erase(m_sizes, found->second);
    m_sizesByRecord.erase(found);
}

std::shared_ptr<DisplayableServiceSize>
DisplayableService::getDisplayableServiceSize(const ImageSize &size) const
{
    const auto found = m_sizesByRecord.find(&size);
    return found == m_sizesByRecord.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<DisplayableServiceSize>> DisplayableService::getAllSelectedSizes() const
{
    std::vector<std::shared_ptr<DisplayableServiceSize>> selected;
    for (const std::shared_ptr<DisplayableServiceSize> &size : m_sizes) {
        if (size->isSelected())
            selected.push_back(size);
    }
    return selected;
}

void DisplayableService::setupMutuallyExclusiveServices(const ById &services)
{
    for (const QString &id : m_service->getExclusiveIdList()) {
        const std::shared_ptr<DisplayableService> partner = services.value(id);
        if (partner)
            addMutuallyExclusive(partner);
    }
}

void DisplayableService::addMutuallyExclusive(const std::shared_ptr<DisplayableService> &partner)
{
    m_mutuallyExclusive.push_back(partner);
    for (const std::shared_ptr<DisplayableServiceSize> &size : m_sizes) {
        const std::shared_ptr<DisplayableServiceSize> partnerSize
            = partner->getDisplayableServiceSize(*size->getImageSize());
        if (partnerSize)
            size->addMutuallyExclusive(partnerSize);
    }
}

std::vector<std::shared_ptr<DisplayableService>> DisplayableService::getMutuallyExclusive() const
{
    std::vector<std::shared_ptr<DisplayableService>> partners;
    for (const std::weak_ptr<DisplayableService> &partner : m_mutuallyExclusive) {
        if (std::shared_ptr<DisplayableService> alive = partner.lock())
            partners.push_back(std::move(alive));
    }
    return partners;
}

} // namespace orvella
