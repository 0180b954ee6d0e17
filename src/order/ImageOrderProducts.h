#pragma once

#include <QHash>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

namespace pugi {
class xml_node;
}

namespace orvella {

class CropSet;
class ImageData;
class ImageSize;
class Order;
class OrderProduct;

// The extra products of an order's lines, by image key (ImageData::getID), line token (the crop
// mask's id followed by the size's id) and product type. Products are written only for the
// wallet size "2.5x3.5"; those of other lines stay in memory.
//
// Not locked: changed on the GUI thread and while the order is read, read by the order-file
// builder while no screen changes the order.
class ImageOrderProducts
{
public:
    // The size whose lines carry products into the order files.
    static constexpr char PRODUCT_SIZE[] = "2.5x3.5";

    // The products of one image.
    class ImagesProducts
    {
    public:
        static QString getToken(const CropSet &crop, const ImageSize &size);

        void addProduct(const CropSet &crop, const ImageSize &size, std::shared_ptr<OrderProduct> product);
        // An order-product element of a known type becomes its product; others are ignored.
        void
        openProduct(const CropSet &crop, const ImageSize &size, const pugi::xml_node &element, bool detailed);
        std::shared_ptr<OrderProduct>
        getProduct(const CropSet &crop, const ImageSize &size, const QString &productType) const;
        void removeProduct(const CropSet &crop, const ImageSize &size, const QString &productType);
        // An image-products element with each product of the line, when the line has any.
        void productsToXml(const CropSet &crop, const ImageSize &size, pugi::xml_node parent) const;
        bool isEmpty() const { return m_products.isEmpty(); }

    private:
        QHash<QString, QMap<QString, std::shared_ptr<OrderProduct>>> m_products;
    };

    explicit ImageOrderProducts(Order *order);

    void addProduct(const ImageData &image,
                    const CropSet &crop,
                    const ImageSize &size,
                    std::shared_ptr<OrderProduct> product);
    std::shared_ptr<OrderProduct> getProduct(const ImageData &image,
                                             const CropSet &crop,
                                             const ImageSize &size,
                                             const QString &productType) const;
    // An image left without products is dropped.
    void removeProduct(const ImageData &image,
                       const CropSet &crop,
                       const ImageSize &size,
                       const QString &productType);
    // The order-product elements of one image-size element of the project form.
    void openProducts(const QString &imageKey,
                      const std::vector<pugi::xml_node> &orderProductElements,
                      const CropSet &crop,
                      const ImageSize &size,
                      bool detailed);
    // Appends image-products to the parent when the line has products and the size's
    // zero-precision name is exactly "2.5x3.5".
    void productsToXml(const QString &imageKey,
                       const CropSet &crop,
                       const ImageSize &size,
                       pugi::xml_node parent) const;
    bool isEmpty() const { return m_images.isEmpty(); }

    Order *getOrder() const { return m_order; }

private:
    Order *m_order; // not owned
    QHash<QString, ImagesProducts> m_images;
};

} // namespace orvella
