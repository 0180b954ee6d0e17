/*
 * Maps the address of an image object to its shared ImageOrder, holding the mutex for the whole of
 * each method, so two ImageData objects with the same id have separate entries.
 */
#include "order/ImageOrderTable.h"

#include "order/ImageOrder.h"

namespace orvella {

std::shared_ptr<ImageOrder> ImageOrderTable::find(const ImageData &image) const
{
    std::lock_guard lock(m_mutex);
    return m_orders.value(&image);
}

std::shared_ptr<ImageOrder> ImageOrderTable::findOrMake(const std::shared_ptr<ImageData> &image, bool make)
{
    // One lock covers both lookup and insertion; otherwise two threads could each make an entry
    // and one would be lost.
    std::lock_guard lock(m_mutex);
    std::shared_ptr<ImageOrder> entry = m_orders.value(image.get());
    if (!entry && make) {
        entry = std::make_shared<ImageOrder>(image);
        m_orders.insert(image.get(), entry);
    }
    return entry;
}

bool ImageOrderTable::remove(const ImageData &image)
{
    std::lock_guard lock(m_mutex);
    return m_orders.remove(&image) > 0;
}

std::vector<std::shared_ptr<ImageOrder>> ImageOrderTable::snapshot() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<ImageOrder>> orders;
    orders.reserve(static_cast<std::size_t>(m_orders.size()));
    // Copies pointers in the hash's unspecified order.
    for (const std::shared_ptr<ImageOrder> &order : m_orders)
        orders.push_back(order);
    return orders;
}

} // namespace orvella
