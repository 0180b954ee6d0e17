#include "orderentry/CropTypeOrder.h"

#include "order/Order.h"

namespace orvella {

void CropTypeOrder::run(Order &order,
                        const std::shared_ptr<ImageData> &image,
                        const std::shared_ptr<CropSet> &crop,
                        const std::vector<Row> &rows)
{
    const std::lock_guard lock(m_mutex);
    for (const auto &[size, text] : rows) {
        bool parsed = false;
        const int quantity = text.toInt(&parsed);
        // A negative text would turn the removal into an entry and the entry into a removal.
        if (!parsed || quantity <= 0)
            continue;
        order.updateQty(image, crop, size, -quantity);
        order.updateQty(image, crop, size, quantity);
    }
}

} // namespace orvella
