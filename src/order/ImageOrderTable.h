#pragma once

#include <QHash>

#include <memory>
#include <mutex>
#include <vector>

namespace orvella {

class ImageData;
class ImageOrder;

// The order lines of one order, by image: one ImageOrder per image with lines. Each lookup,
// insertion or removal is atomic under the table's own lock, so the order screens, the worker
// that opens the project and the order-file builder may use the table at once; an ImageOrder
// handed out is then used outside the lock.
//
// Owned by its order (Order::imageOrders), which alone changes it.
class ImageOrderTable
{
public:
    // Null when the image has no entry.
    std::shared_ptr<ImageOrder> find(const ImageData &image) const;
    // The image's entry; a new empty one is made when there is none and make is set.
    std::shared_ptr<ImageOrder> findOrMake(const std::shared_ptr<ImageData> &image, bool make);
    // True when the image had an entry.
    bool remove(const ImageData &image);
    // Every entry (a snapshot of the table).
    std::vector<std::shared_ptr<ImageOrder>> snapshot() const;

private:
    mutable std::mutex m_mutex;
    QHash<const ImageData *, std::shared_ptr<ImageOrder>> m_orders;
};

} // namespace orvella
