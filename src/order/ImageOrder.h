#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace orvella {

class CropSet;
class ImageData;
class ImageProject;
class ImageSize;

// The order lines of one image: per crop mask and print size (or package) the quantity, in the
// order the lines were made. A line is unique per (size, crop mask): sizes are matched with the
// size's equality, crop masks by identity or id.
//
// Not locked: the lines are changed on the GUI thread and read by the order-file builder while
// no screen changes them (the order's table, which holds this object, is locked by the order).
class ImageOrder
{
public:
    // One order line. A value: lines handed out are copies of the stored ones.
    class Qty
    {
    public:
        Qty(std::shared_ptr<ImageSize> size, std::shared_ptr<CropSet> crop, int qty, const ImageOrder *owner);

        // A plain print size or a Package; the lab's or project's own record, never changed here.
        const std::shared_ptr<ImageSize> &getImageSize() const { return m_size; }
        const std::shared_ptr<CropSet> &getCropSet() const { return m_crop; }
        int getQty() const { return m_qty; }
        void setQty(int qty) { m_qty = qty; }
        const ImageOrder *getImageOrder() const { return m_owner; }
        bool isPackage() const;
        bool matches(const CropSet &crop, const ImageSize &size) const;
        // " Crop " + crop id + " Size " + size + " qty " + quantity.
        QString toString() const;

    private:
        std::shared_ptr<ImageSize> m_size;
        std::shared_ptr<CropSet> m_crop;
        int m_qty;
        const ImageOrder *m_owner; // not owned
    };

    explicit ImageOrder(std::shared_ptr<ImageData> image);
    ImageOrder(const ImageOrder &) = delete;
    ImageOrder &operator=(const ImageOrder &) = delete;

    const std::shared_ptr<ImageData> &getImage() const { return m_image; }
    const std::vector<Qty> &getOrders() const { return m_lines; }

    // A quantity above 0 sets the line (made at the end when new) and answers whether the value
    // changed; any other quantity removes the line and answers whether one went.
    bool updateQty(const std::shared_ptr<CropSet> &crop, const std::shared_ptr<ImageSize> &size, int qty);
    bool removeOrder(const CropSet &crop, const ImageSize &size);
    // Removes every line of the crop mask; true when one went.
    bool removeCropsOrders(const CropSet &crop);

    int getQty(const CropSet &crop, const ImageSize &size) const;
    // Sum over the crop masks.
    int getSizeTotal(const ImageSize &size) const;
    // Sum over the sizes.
    int getCropTotal(const CropSet &crop) const;
    std::vector<Qty> getCropsOrders(const CropSet &crop) const;
    // The crop masks that have a line of that size, in line order.
    std::vector<std::shared_ptr<CropSet>> getSizeCrops(const ImageSize &size) const;
    // The first line of that size with a quantity above 0 whose crop mask has that crop type
    // (any type for -1); null when none.
    const Qty *getFirstPosQty(const ImageSize &size, int cropType = -1) const;
    // Any line with a quantity above 0.
    bool hasOrders() const;
    // The prints of the lines: a line whose size id names a package of the project counts its
    // quantity times the package's print count.
    int getOrdersTotal(const ImageProject *project) const;

    // " Image Order " + image name + the lines' text.
    QString toString() const;

private:
    std::shared_ptr<ImageData> m_image;
    std::vector<Qty> m_lines;
};

} // namespace orvella
