/*
 * Books the prints of a web order into the Order that receives them. For each print it finds or
 * adds a crop set on the image, raises the quantity held for that image, crop and size, and files
 * the chosen services. Published masks are kept in m_published, so several prints of one image
 * share one read. A new order is its own receiver and an addition goes to the project's current
 * order, both through the same loop. A failing print ends the loop, and prints booked before it
 * stay in the receiver.
 */
#include "storefront/WebOrder.h"

#include "base/Console.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "storefront/StorefrontCall.h"
#include "storefront/WebAlbumUtils.h"

#include <QRectF>
#include <QSet>

namespace orvella {

namespace {

// A storefront service text, form-decoded.
QStringList decodedServices(const QStringList &services)
{
    QStringList decoded;
    decoded.reserve(services.size());
    for (const QString &service : services)
        decoded.append(StorefrontCall::decode(service));
    return decoded;
}

// Dereferences the size unchecked: publishedCropSet must have accepted the image first, as it
// turns away a missing or empty size.
QSizeF highResDims(const ImageData &image)
{
    return QSizeF(*image.getHighResSize());
}

} // namespace

IoResult<std::shared_ptr<CropSet>> WebOrder::publishedCropSet(const ImageData &image)
{
    // The key is the address of the ImageData object. Failures are not stored, so the next call
    // tries the read again.
    if (const std::shared_ptr<CropSet> read = m_published.value(&image))
        return read;
    if (!image.getHighResSize() || image.getHighResSize()->isEmpty())
        return IoStatus::failure(QStringLiteral("The image ") + image.getName()
                                 + QStringLiteral(" has no high-resolution size"));
    const IoResult<std::shared_ptr<CropSet>> read
        = WebAlbumUtils::getWebCropSet(m_albumID, image, m_project->getProjectDir());
    if (!read)
        return read.status();
    // getOrderCropSet dereferences the location without a check, so a mask lacking one must not
    // get into m_published.
    if (!read.value() || !read.value()->getCropSetLocation())
        return IoStatus::failure(QStringLiteral("The published crop mask of ") + image.getName()
                                 + QStringLiteral(" is empty"));
    m_published.insert(&image, read.value());
    return read.value();
}

std::shared_ptr<CropSet> WebOrder::getOrderCropSet(Order &receiving,
                                                   const std::shared_ptr<ImageData> &image,
                                                   const ImageSize &size,
                                                   bool hasServices)
{
    const IoResult<std::shared_ptr<CropSet>> published = publishedCropSet(*image);
    if (!published) {
        Console::log(QStringLiteral(" ERROR CREATING WEB CROP MASK ") + published.errorMessage());
        Console::log(QStringLiteral("    at WebOrder::getOrderCropSet(") + image->getName() + QLatin1Char(')'));
        return nullptr;
    }
    // Every print starts from the mask as published; the copy's rectangle is its own.
    const std::shared_ptr<CropSet> web = published.value()->cloneCropSet(false);
    // A square print forces the square type. A square mask used for another shape takes its
    // direction from the image: a ratio of 0.67 gives vertical, 1.0 or 1.5 gives horizontal.
    const bool square = size.getAspectRatio() == 1.0;
    if (square)
        web->setCropType(CropSet::CROP_SQUARE);
    else if (web->getCropType() == CropSet::CROP_SQUARE)
        web->setCropType(image->getAspectRatio() < 0.999999 ? CropSet::CROP_VERTICAL : CropSet::CROP_HORIZONTAL);
    const QSizeF dims = highResDims(*image);
    // Measured before resetCropSet fits the mask to the print's ratio, and used again when a
    // reused candidate is fitted below.
    const double percentage = web->getCropSetPercentageSize(*image->getHighResSize());
    CropSet::resetCropSet(size.getAspectRatio(), percentage, dims, *web, false);

    image->getCropSets(receiving, false);
    // A print with services gets a crop set of its own, because services may be filed under image
    // and crop ID alone and would then reach other prints sharing that crop.
    if (!hasServices) {
        const QString imageId = image->getID();
        for (const std::shared_ptr<CropSet> &candidate : image->getCropSets(receiving, CropSet::PARENT_WEB)) {
            if (!receiving.getLabImageService(imageId + QString::number(candidate->getId())).isNull())
                continue;
            const std::shared_ptr<QRectF> &at = candidate->getCropSetLocation();
            if (at && *at == *web->getCropSetLocation())
                return candidate;
            // No print in the receiving order uses this candidate, so reshaping it changes nothing
            // already booked. The first usable candidate wins, even if a later one has an equal
            // rectangle.
            if (receiving.getCropsOrders(*image, *candidate).empty()) {
                candidate->setCropType(web->getCropType());
                candidate->setCropSetLocation(std::make_shared<QRectF>(*web->getCropSetLocation()));
                candidate->setCropSetRotation(web->getCropSetRotation());
                CropSet::resetCropSet(size.getAspectRatio(), percentage, dims, *candidate, false);
                return candidate;
            }
        }
    }
    // Services are filed under the crop ID, so the copy needs its own. The web parent lets the
    // search above find it for later prints.
    web->resetId();
    web->setOrderNumber(receiving.getOrderNumber());
    web->setParent(CropSet::PARENT_WEB);
    image->addCropSet(web, false);
    return web;
}

std::optional<WebOrder::OrderIncomplete> WebOrder::processOrder(const std::vector<OrderImage> &list,
                                                                Order &receiving)
{
    const std::shared_ptr<OrvelLab> lab = m_project ? m_project->getLab() : nullptr;
    const bool printLevel = lab && lab->getAllowPrintLevelServices();
    std::optional<OrderIncomplete> failure;
    bool booked = false;
    for (const OrderImage &ordered : list) {
        const std::shared_ptr<ImageData> &image = ordered.getImageData();
        bool touched = false;
        for (const OrderImage::Print &print : ordered.getOrderSizes()) {
            if (!print.size) {
                failure = OrderIncomplete(QLatin1String(SIZES_NOT_FOUND));
                break;
            }
            const std::shared_ptr<CropSet> crop
                = getOrderCropSet(receiving, image, *print.size, !print.services.isEmpty());
            touched = true;
            if (!crop) {
                failure = OrderIncomplete(QLatin1String(PROBLEM_GENERATING_ORDER));
                break;
            }
            // The call takes the new total, not the increase: 2 already held and 3 ordered are
            // passed as 5.
            receiving.updateQty(image, crop, print.size,
                                receiving.getQty(*image, *crop, *print.size) + print.quantity, false);
            booked = true;
            if (print.services.isEmpty())
                continue;
            // Every service the customer chose stays: one text, joined by the services separator.
            const QString services = decodedServices(print.services).join(QStringLiteral("--"));
            const QString cropId = QString::number(crop->getId());
            if (printLevel)
                receiving.addPrintLevelServices(image->getID(), cropId, print.size->getID(), services, false);
            else
                receiving.addLabImageServices(image->getID() + cropId, services);
        }
        // Also runs after a failed crop, so masks added for the image's earlier prints are still
        // saved.
        if (touched) {
            const IoStatus saved = image->saveCropSets();
            if (!saved)
                Console::log(QStringLiteral(" ERROR SAVING WEB CROP MASKS ") + saved.errorMessage());
        }
        if (failure)
            break;
    }
    // One announcement for the whole booking: the project writes the order once.
    if (booked)
        receiving.notifyListeners();
    return failure;
}

std::variant<Order *, WebOrder::OrderIncomplete> WebOrder::addAsNewOrder(std::unique_ptr<WebOrder> order)
{
    ImageProject &project = *order->m_project;
    // Numbered before booking, as the project will number it, so that its masks are its own.
    order->setOrderNumber(project.getNumberOfOrders() + 1);
    // The order is source and receiver at once. On failure it is destroyed here and the project
    // never gets it.
    if (std::optional<OrderIncomplete> failure = order->processOrder(order->m_imageList, *order))
        return *failure;
    // Taken before the move: afterwards the project owns the order and this pointer merely refers
    // to it.
    Order *added = order.get();
    project.addOrder(std::move(order));
    project.saveProject();
    return added;
}

std::optional<WebOrder::OrderIncomplete> WebOrder::addToCurrentOrder()
{
    Order *current = m_project ? m_project->getCurrentOrder() : nullptr;
    if (!current)
        return OrderIncomplete(QLatin1String(PROBLEM_GENERATING_ORDER));
    return processOrder(m_imageList, *current);
}

} // namespace orvella
