#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace orvella {

class CropSet;
class ImageData;
class ImageProject;
class ImageSize;
class Order;
class OrvelLab;
class ProductGroup;

// The order-side rules behind the lab's service switches (OrvelLab::orderService, orderBW,
// orderSepia) and the product-group exclusivity check of ordered products
// (ProductGroup::getExclusiveToOrderedProducts). Stateless; used on the GUI thread.
class OrderServiceSwitch
{
public:
    OrderServiceSwitch() = delete;

    // For each size, in order: the services text where the order document reads it for that print
    // (the print's own when the lab allows print-level services, else the crop mask's) with the
    // id put in (on) or taken out, stored back there; an empty result removes the entry. Then the
    // order is saved. The lab's bw-croplevel switch plays no part here.
    static void orderService(const OrvelLab &lab,
                             const ImageData &image,
                             const CropSet &crop,
                             const std::vector<std::shared_ptr<ImageSize>> &sizes,
                             Order &order,
                             bool on,
                             const QString &serviceId);
    // The lab's black-and-white (sepia) service: first every existing order service it excludes
    // is switched off for the same prints, then the service itself to the requested state.
    static void orderBW(const OrvelLab &lab,
                        const ImageData &image,
                        const CropSet &crop,
                        const std::vector<std::shared_ptr<ImageSize>> &sizes,
                        Order &order,
                        bool on);
    static void orderSepia(const OrvelLab &lab,
                           const ImageData &image,
                           const CropSet &crop,
                           const std::vector<std::shared_ptr<ImageSize>> &sizes,
                           Order &order,
                           bool on);

    // When the group is exclusive to the other group's description: the image name, HTML-escaped
    // (these lines are shown as HTML), + " <b>" + size description + "</b>" for every line with a
    // quantity of the project's current order whose size's group the group is exclusive to, image
    // by image in the project's image order.
    static QStringList getExclusiveToOrderedProducts(const ProductGroup &group,
                                                     const ProductGroup &otherGroup,
                                                     const ImageProject &project);

private:
    static void switchColour(const OrvelLab &lab,
                             const QString &serviceId,
                             const ImageData &image,
                             const CropSet &crop,
                             const std::vector<std::shared_ptr<ImageSize>> &sizes,
                             Order &order,
                             bool on);
};

} // namespace orvella
