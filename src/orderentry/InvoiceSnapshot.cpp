/*
 * Copies what a rebuild needs out of the project's current order, so that later steps can work
 * without the live one. Each order record with an image becomes an entry with its own copy of the
 * lines and the services recorded for them. The entries are then sorted, and last the tile order
 * is laid down as indexes into them, which holds only as long as the entries keep their places.
 */
#include "orderentry/InvoiceSnapshot.h"

#include "base/settings/StudioPreferences.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "project/group/OrderedImagesGroup.h"

#include <QHash>

#include <algorithm>

namespace orvella {

InvoiceSnapshot InvoiceSnapshot::take(ImageProject &project)
{
    InvoiceSnapshot snapshot;
    snapshot.lab = project.getLab();
    snapshot.sizes = project.getAvailablePrintSizes(true);
    const Order *order = project.getCurrentOrder();
    if (!order)
        return snapshot;

    for (const std::shared_ptr<ImageOrder> &live : order->imageOrders().snapshot()) {
        if (!live || !live->getImage())
            continue;
        Entry entry;
        entry.image = live->getImage();
        entry.name = entry.image->getName();
        entry.lines = std::make_shared<ImageOrder>(entry.image);
        const QString key = orderImageKey(*entry.image);
        for (const ImageOrder::Qty &line : live->getOrders()) {
            // A line the copy does not take must add no crop type or services either, since those
            // two lists are matched to the copied lines by position.
            if (!entry.lines->updateQty(line.getCropSet(), line.getImageSize(), line.getQty()))
                continue;
            const CropSet *crop = line.getCropSet().get();
            entry.cropTypes.push_back(crop ? crop->getCropType() : 0);
            entry.lineServices.append(crop && line.getImageSize() ? order->getCropAndPrintLevelServices(
                                          key, QString::number(crop->getId()), line.getImageSize()->getID())
                                                                  : QString());
        }
        entry.imageServices = order->getLabImageService(key);
        snapshot.entries.push_back(std::move(entry));
    }
    std::stable_sort(snapshot.entries.begin(), snapshot.entries.end(), [](const Entry &a, const Entry &b) {
        return a.image->compareTo(*b.image) < 0;
    });

    // Tiles follow the ordered images group only when the project has one and the preference asks
    // for it; otherwise they follow the sorted entries.
    const OrderedImagesGroup *ordered = project.getOrderedImagesGroup();
    const bool byOrderedImages = ordered
                                 && StudioPreferences::getSortOptionCurrentlySelected()
                                        == QLatin1String(Order::SORT_VIA_ORDERED_IMAGES);
    if (byOrderedImages) {
        // Keyed by address, so only the very same image object matches; the entries keep those
        // objects alive meanwhile.
        QHash<const ImageData *, std::size_t> indexOf;
        for (std::size_t index = 0; index < snapshot.entries.size(); ++index)
            indexOf.insert(snapshot.entries[index].image.get(), index);
        for (const std::shared_ptr<ImageData> &image : ordered->getImageDataList()) {
            // An image of the group without an entry, or without lines, gets no tile.
            const auto found = indexOf.constFind(image.get());
            if (found != indexOf.constEnd() && snapshot.entries[*found].lines->hasOrders())
                snapshot.tileOrder.push_back(*found);
        }
    } else {
        for (std::size_t index = 0; index < snapshot.entries.size(); ++index) {
            if (snapshot.entries[index].lines->hasOrders())
                snapshot.tileOrder.push_back(index);
        }
    }
    return snapshot;
}

} // namespace orvella
