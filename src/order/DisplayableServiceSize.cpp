#include "order/DisplayableServiceSize.h"

#include "image/ImageSize.h"

namespace orvella {

DisplayableServiceSize::DisplayableServiceSize(std::shared_ptr<ImageSize> imageSize)
    : m_imageSize(std::move(imageSize))
{}

void DisplayableServiceSize::addMutuallyExclusive(const std::shared_ptr<DisplayableServiceSize> &partner)
{
    m_mutuallyExclusive.push_back(partner);
}

std::vector<std::shared_ptr<DisplayableServiceSize>> DisplayableServiceSize::getMutuallyExclusive() const
{
    std::vector<std::shared_ptr<DisplayableServiceSize>> partners;
    for (const std::weak_ptr<DisplayableServiceSize> &partner : m_mutuallyExclusive) {
        if (std::shared_ptr<DisplayableServiceSize> alive = partner.lock())
            partners.push_back(std::move(alive));
    }
    return partners;
}

} // namespace orvella
