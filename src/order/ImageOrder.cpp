/*
 * Stores one image's order as a flat list of lines and answers questions about it by scanning that
 * list. Lines are added and changed only through updateQty, which refuses a null crop mask or size
 * and turns quantities of 0 or less into removals. Every stored line therefore has both records
 * and a positive quantity. The totals and lookups are worked out afresh on each call, so no cached
 * sum has to be kept in step.
 */
#include "order/ImageOrder.h"

#include "project/ImageProject.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/Package.h"

#include <algorithm>

namespace orvella {

ImageOrder::Qty::Qty(std::shared_ptr<ImageSize> size,
                     std::shared_ptr<CropSet> crop,
                     int qty,
                     const ImageOrder *owner)
    : m_size(std::move(size))
    , m_crop(std::move(crop))
    , m_qty(qty)
    , m_owner(owner)
{}

bool ImageOrder::Qty::isPackage() const
{
    return dynamic_cast<const Package *>(m_size.get()) != nullptr;
}

// A different CropSet object with the same id still matches, so callers need not hold the stored
// instance. A line without crop mask or size matches nothing.
bool ImageOrder::Qty::matches(const CropSet &crop, const ImageSize &size) const
{
    if (!m_crop || !m_size)
        return false;
    const bool sameCrop = m_crop.get() == &crop || m_crop->getId() == crop.getId();
    return sameCrop && m_size->equals(size);
}

// Each part starts with its own space, so ImageOrder::toString can append lines without a
// separator.
QString ImageOrder::Qty::toString() const
{
    return QStringLiteral(" Crop ") + (m_crop ? QString::number(m_crop->getId()) : QStringLiteral("null"))
           + QStringLiteral(" Size ") + (m_size ? m_size->toString() : QStringLiteral("null"))
           + QStringLiteral(" qty ") + QString::number(m_qty);
}

ImageOrder::ImageOrder(std::shared_ptr<ImageData> image)
    : m_image(std::move(image))
{}

// For one pair, the calls 2, 2, 5, 0, 0 answer true, false, true, true, false: added, unchanged,
// changed in place, removed, nothing left to remove. A changed line keeps its position and the
// size and crop objects it was made with.
bool ImageOrder::updateQty(const std::shared_ptr<CropSet> &crop,
                           const std::shared_ptr<ImageSize> &size,
                           int qty)
{
    if (!crop || !size)
        return false;
    if (qty <= 0)
        return removeOrder(*crop, *size);
    for (Qty &line : m_lines) {
        if (line.matches(*crop, *size)) {
            if (line.getQty() == qty)
                return false;
            line.setQty(qty);
            return true;
        }
    }
    // The line points back to this object, which stays valid because an ImageOrder cannot be
    // copied. Copies of the line carry the same pointer and must not use it after this object is
    // gone.
    m_lines.emplace_back(size, crop, qty, this);
    return true;
}

bool ImageOrder::removeOrder(const CropSet &crop, const ImageSize &size)
{
    // Stopping at the first match is enough because updateQty never adds a second line for a pair.
    const auto found = std::find_if(
        m_lines.begin(), m_lines.end(), [&](const Qty &line) { return line.matches(crop, size); });
    if (found == m_lines.end())
        return false;
    m_lines.erase(found);
    return true;
}

bool ImageOrder::removeCropsOrders(const CropSet &crop)
{
    const std::size_t removed = std::erase_if(m_lines, [&](const Qty &line) {
        return line.getCropSet()
               && (line.getCropSet().get() == &crop || line.getCropSet()->getId() == crop.getId());
    });
    return removed > 0;
}

int ImageOrder::getQty(const CropSet &crop, const ImageSize &size) const
{
    for (const Qty &line : m_lines) {
        if (line.matches(crop, size))
            return line.getQty();
    }
    return 0;
}

int ImageOrder::getSizeTotal(const ImageSize &size) const
{
    int total = 0;
    for (const Qty &line : m_lines) {
        if (line.getImageSize() && line.getImageSize()->equals(size))
            total += line.getQty();
    }
    return total;
}

int ImageOrder::getCropTotal(const CropSet &crop) const
{
    int total = 0;
    for (const Qty &line : getCropsOrders(crop))
        total += line.getQty();
    return total;
}

std::vector<ImageOrder::Qty> ImageOrder::getCropsOrders(const CropSet &crop) const
{
    std::vector<Qty> lines;
    for (const Qty &line : m_lines) {
        if (line.getCropSet()
            && (line.getCropSet().get() == &crop || line.getCropSet()->getId() == crop.getId()))
            lines.push_back(line);
    }
    return lines;
}

std::vector<std::shared_ptr<CropSet>> ImageOrder::getSizeCrops(const ImageSize &size) const
{
    std::vector<std::shared_ptr<CropSet>> crops;
    // A crop mask is listed once, as it has at most one line per size.
    for (const Qty &line : m_lines) {
        if (line.getImageSize() && line.getImageSize()->equals(size))
            crops.push_back(line.getCropSet());
    }
    return crops;
}

// The result points into m_lines, so adding or removing a line can leave it dangling; use it
// before the next change.
const ImageOrder::Qty *ImageOrder::getFirstPosQty(const ImageSize &size, int cropType) const
{
    for (const Qty &line : m_lines) {
        if (line.getQty() <= 0 || !line.getImageSize() || !line.getImageSize()->equals(size))
            continue;
        if (cropType == -1 || (line.getCropSet() && line.getCropSet()->getCropType() == cropType))
            return &line;
    }
    return nullptr;
}

bool ImageOrder::hasOrders() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const Qty &line) { return line.getQty() > 0; });
}

int ImageOrder::getOrdersTotal(const ImageProject *project) const
{
    int total = 0;
    // With a package of 8 prints ordered twice and a plain size ordered 3 times, the total is 2 *
    // 8 + 3 = 19. With a null project no package is looked up, and the same lines give 5.
    for (const Qty &line : m_lines) {
        const std::shared_ptr<Package> package
            = project && line.getImageSize() ? project->getPackage(line.getImageSize()->getID()) : nullptr;
        total += package ? line.getQty() * package->getSize() : line.getQty();
    }
    return total;
}

QString ImageOrder::toString() const
{
    QString text = QStringLiteral(" Image Order ") + (m_image ? m_image->getName() : QStringLiteral("null"));
    for (const Qty &line : m_lines)
        text += line.toString();
    return text;
}

} // namespace orvella
