/*
 * Keeps extra products in a nested store: a hash from image key to ImagesProducts, which in turn
 * maps a crop-and-size token to products by type. The outer methods find the image and pass the
 * call on; the inner ones build the token and work on that line's map. Products arrive from
 * calling code or from order-product elements, and leave as shared pointers or as XML. Removal
 * works from the inside out, dropping first an emptied line and then an emptied image.
 */
#include "order/ImageOrderProducts.h"

#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "base/XmlUtils.h"
#include "order/OrderOverlays.h"
#include "order/OrderProduct.h"

#include <pugixml.hpp>

namespace orvella {

// Adding, lookup, removal and writing all take their key from here, so they agree on its format.
// Crop id 12 with size id "S4" gives "12S4".
QString ImageOrderProducts::ImagesProducts::getToken(const CropSet &crop, const ImageSize &size)
{
    return QString::number(crop.getId()) + size.getID();
}

void ImageOrderProducts::ImagesProducts::addProduct(const CropSet &crop,
                                                    const ImageSize &size,
                                                    std::shared_ptr<OrderProduct> product)
{
    if (!product)
        return;
    // The type has to be read before the move below, which leaves this pointer null.
    const QString type = product->getProductType();
    // Inserting under a type already present replaces the earlier product, so a line holds at most
    // one product of each type.
    m_products[getToken(crop, size)].insert(type, std::move(product));
}

void ImageOrderProducts::ImagesProducts::openProduct(const CropSet &crop,
                                                     const ImageSize &size,
                                                     const pugi::xml_node &element,
                                                     bool detailed)
{
    const QString type = XmlUtils::toQString(element.child("product-type").child_value());
    // The type text must match exactly, including case. The detailed flag is just handed on to the
    // new product.
    if (type == QLatin1String(OrderOverlays::PRODUCT_TYPE))
        addProduct(crop, size, std::make_shared<OrderOverlays>(element, detailed));
}

std::shared_ptr<OrderProduct> ImageOrderProducts::ImagesProducts::getProduct(const CropSet &crop,
                                                                             const ImageSize &size,
                                                                             const QString &productType) const
{
    const auto line = m_products.constFind(getToken(crop, size));
    // Null comes back both for an unknown line and for a known line without this type, as the
    // map's default value is a null pointer.
    return line == m_products.constEnd() ? nullptr : line->value(productType);
}

void ImageOrderProducts::ImagesProducts::removeProduct(const CropSet &crop,
                                                       const ImageSize &size,
                                                       const QString &productType)
{
    const QString token = getToken(crop, size);
    const auto line = m_products.find(token);
    if (line == m_products.end())
        return;
    line->remove(productType);
    // An empty line must go as well, because isEmpty looks at the number of lines and not at the
    // products in them.
    if (line->isEmpty())
        m_products.erase(line);
}

void ImageOrderProducts::ImagesProducts::productsToXml(const CropSet &crop,
                                                       const ImageSize &size,
                                                       pugi::xml_node parent) const
{
    const auto line = m_products.constFind(getToken(crop, size));
    if (line == m_products.constEnd() || line->isEmpty())
        return;
    pugi::xml_node products = parent.append_child("image-products");
    // The map is sorted by product type, so the elements come out in the same order on each write,
    // whatever the order of adding.
    for (const std::shared_ptr<OrderProduct> &product : *line)
        product->toXml(products);
}

ImageOrderProducts::ImageOrderProducts(Order *order)
    : m_order(order)
{}

void ImageOrderProducts::addProduct(const ImageData &image,
                                    const CropSet &crop,
                                    const ImageSize &size,
                                    std::shared_ptr<OrderProduct> product)
{
    m_images[image.getID()].addProduct(crop, size, std::move(product));
}

std::shared_ptr<OrderProduct> ImageOrderProducts::getProduct(const ImageData &image,
                                                             const CropSet &crop,
                                                             const ImageSize &size,
                                                             const QString &productType) const
{
    const auto found = m_images.constFind(image.getID());
    return found == m_images.constEnd() ? nullptr : found->getProduct(crop, size, productType);
}

void ImageOrderProducts::removeProduct(const ImageData &image,
                                       const CropSet &crop,
                                       const ImageSize &size,
                                       const QString &productType)
{
    const auto found = m_images.find(image.getID());
    if (found == m_images.end())
        return;
    found->removeProduct(crop, size, productType);
    // Checked after the inner removal, which may have taken the image's last line with it.
    if (found->isEmpty())
        m_images.erase(found);
}

void ImageOrderProducts::openProducts(const QString &imageKey,
                                      const std::vector<pugi::xml_node> &orderProductElements,
                                      const CropSet &crop,
                                      const ImageSize &size,
                                      bool detailed)
{
    if (orderProductElements.empty())
        return;
    // This creates the image's entry when it is new, so the check after the loop takes it out
    // again if no element had a known type. Products already held for the image stay, except where
    // an element replaces one of the same line and type.
    ImagesProducts &products = m_images[imageKey];
    for (const pugi::xml_node &element : orderProductElements)
        products.openProduct(crop, size, element, detailed);
    if (products.isEmpty())
        m_images.remove(imageKey);
}

void ImageOrderProducts::productsToXml(const QString &imageKey,
                                       const CropSet &crop,
                                       const ImageSize &size,
                                       pugi::xml_node parent) const
{
    // A line of size "4x6" writes nothing here even when it holds products.
    if (size.getZeroPrecisionName() != QLatin1String(PRODUCT_SIZE))
        return;
    const auto found = m_images.constFind(imageKey);
    if (found != m_images.constEnd())
        found->productsToXml(crop, size, parent);
}

} // namespace orvella
