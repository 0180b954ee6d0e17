/*
 * Edits the lab service ids that an order stores for its prints, and lists the ordered prints that
 * a product group is exclusive to. Both colour switches go through switchColour, which turns off
 * the services on the wanted one's exclusive list and then passes the id itself to orderService.
 * That method reads the stored text, changes the id list and writes it back. No state is kept
 * here: the order passed in holds it, and every orderService call ends by saving that order.
 */
#include "order/OrderServiceSwitch.h"

#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/ProductGroup.h"
#include "lab/Service.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "project/ImageProject.h"

namespace orvella {

void OrderServiceSwitch::orderService(const OrvelLab &lab,
                                      const ImageData &image,
                                      const CropSet &crop,
                                      const std::vector<std::shared_ptr<ImageSize>> &sizes,
                                      Order &order,
                                      bool on,
                                      const QString &serviceId)
{
    const QString imageId = image.getID();
    const QString cropId = QString::number(crop.getId());
    // Stored where the order document reads it for the lab: the lab's bw-croplevel switch alone
    // would put a crop-level service where a lab with print-level services never looks.
    const bool printLevel = lab.getAllowPrintLevelServices();
    for (const std::shared_ptr<ImageSize> &size : sizes) {
        if (!size)
            continue;
        const QString sizeId = size->getID();
        // The crop-level key is the image id followed directly by the mask id, so image "A" with
        // mask 7 gives "A7". The size is not part of it, so at crop level every size in the list
        // reads and writes the same entry.
        const QString current = printLevel ? order.getPrintLevelServices(imageId, cropId, sizeId)
                                           : order.getLabImageService(imageId + cropId);
        QStringList ids = OrvelLab::getCurrentServices(current);
        if (on) {
            // The check keeps an id from being listed twice, which matters at crop level, where
            // the second size finds the id that the first one has just stored.
            if (!ids.contains(serviceId))
                ids.append(serviceId);
        } else {
            ids.removeAll(serviceId);
        }
        const QString result = OrvelLab::tokenizeServices(ids);
        if (!printLevel) {
            // An entry whose last id was taken out is removed rather than stored as an empty text;
            // the print-level branch does the same.
            if (result.isEmpty())
                order.removeLabImageServices(imageId + cropId);
            else
                order.addLabImageServices(imageId + cropId, result);
        } else if (result.isEmpty()) {
            order.removePrintLevelServices(imageId, cropId, sizeId, false);
        } else {
            order.addPrintLevelServices(imageId, cropId, sizeId, result, false);
        }
    }
    // Saved once after all sizes, and also when the list was empty or held only null sizes.
    order.saveOrderManually();
}

void OrderServiceSwitch::switchColour(const OrvelLab &lab,
                                      const QString &serviceId,
                                      const ImageData &image,
                                      const CropSet &crop,
                                      const std::vector<std::shared_ptr<ImageSize>> &sizes,
                                      Order &order,
                                      bool on)
{
    // A lab without this service id names no service, so no exclusive one is switched off, and
    // switching no id changes no print's services; the order is saved as after any switch.
    if (serviceId.isNull()) {
        order.saveOrderManually();
        return;
    }
    // An id the lab has no service for has no exclusive list to work through, but it is still
    // switched below.
    if (const std::shared_ptr<const Service> service = lab.getLabOrderService(serviceId)) {
        // The excluded services go first and whatever "on" says. Ids the lab does not know are
        // passed over. Each call saves the order, so two known exclusives mean three saves in all.
        for (const QString &excluded : service->getExclusiveIdList()) {
            if (lab.getLabOrderService(excluded))
                orderService(lab, image, crop, sizes, order, false, excluded);
        }
    }
    orderService(lab, image, crop, sizes, order, on, serviceId);
}

void OrderServiceSwitch::orderBW(const OrvelLab &lab,
                                 const ImageData &image,
                                 const CropSet &crop,
                                 const std::vector<std::shared_ptr<ImageSize>> &sizes,
                                 Order &order,
                                 bool on)
{
    switchColour(lab, lab.getBlackAndWhiteID(), image, crop, sizes, order, on);
}

void OrderServiceSwitch::orderSepia(const OrvelLab &lab,
                                    const ImageData &image,
                                    const CropSet &crop,
                                    const std::vector<std::shared_ptr<ImageSize>> &sizes,
                                    Order &order,
                                    bool on)
{
    switchColour(lab, lab.getSepiaID(), image, crop, sizes, order, on);
}

QStringList OrderServiceSwitch::getExclusiveToOrderedProducts(const ProductGroup &group,
                                                              const ProductGroup &otherGroup,
                                                              const ImageProject &project)
{
    QStringList lines;
    const Order *order = project.getCurrentOrder();
    // Without a current order, or when the group is not exclusive to the other one, the answer is
    // an empty list.
    if (!order || !group.isExclusiveTo(otherGroup.getDescription()))
        return lines;
    for (const std::shared_ptr<ImageData> &image : project.getImagesInOrder()) {
        const std::shared_ptr<ImageOrder> imageOrder = order->getImageOrder(*image);
        if (!imageOrder)
            continue;
        for (const ImageOrder::Qty &line : imageOrder->getOrders()) {
            // The test is against the group of each ordered size, not against otherGroup, so lines
            // of any group this one is exclusive to are listed. Lines with quantity 0 do not count
            // as ordered.
            if (line.getQty() > 0 && group.isExclusiveTo(line.getImageSize()->getProductGroup()))
                lines.append(image->getName().toHtmlEscaped() + QStringLiteral(" <b>")
                             + line.getImageSize()->getDescription() + QStringLiteral("</b>"));
        }
    }
    return lines;
}

} // namespace orvella
