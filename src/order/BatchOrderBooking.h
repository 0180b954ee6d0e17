#pragma once

#include <QSize>

#include <memory>
#include <vector>

namespace orvella {

class CropSet;
class ImageData;
class ImageProject;
class ImageSize;
class Order;

// Books one quantity of one print size for image after image on each image's batch mask (a crop
// mask of parent kind 3) in an order. An image's batch mask is fitted to its first crop mask of
// the order: width-limited for a horizontal one, height-limited otherwise, turned with it, of the
// rectangular size's shape or square. A batch mask of that shape that the order already holds
// takes the new quantity, so a second run sets the quantity again instead of adding prints; a
// new one is made only when there is none. A quantity of 0 (or below) removes that size's line,
// and a batch mask left without lines in every order of the project goes too.
//
// The lines change without telling the project: the caller tells it once when the batch is done.
// The records whose masks changed are saved together at the end (saveChangedRecords), each once.
// The image's lock is held while its masks are read, changed and written; the rest runs on the
// caller's thread, one batch at a time.
class BatchOrderBooking
{
public:
    struct Sizes
    {
        std::shared_ptr<ImageSize> rectangular; // for horizontal and vertical crops; none when not chosen
        std::shared_ptr<ImageSize> square;      // for square crops; none when not chosen
    };

    // The shape a batch mask gets from its image's first crop mask.
    struct Shape
    {
        int cropType = 0;
        // Width over height of the crop itself: above 1 for a horizontal crop, below for a vertical.
        double ratio = 1.0;
    };

    BatchOrderBooking(ImageProject &project, Order &order, Sizes sizes, int quantity);

    void book(const std::shared_ptr<ImageData> &image);
    // Writes the record of every image booked so far whose masks changed, a few side by side, and
    // returns once all are written. A failed write is logged by the record.
    void saveChangedRecords();
    // Images booked (lines set, or removed for a quantity of 0) and images left alone because no
    // size was chosen for their crop type.
    int bookedCount() const { return m_booked; }
    int skippedCount() const { return m_skipped; }

    // The rectangular size's shape turned as the base mask for a horizontal or vertical base,
    // else square.
    static Shape batchShape(const CropSet &base, const ImageSize &rectangular);
    static Shape squareShape();
    // The order's first batch mask of the image whose crop has that ratio (within 0.01) in an image
    // of size d; none when there is none.
    static std::shared_ptr<CropSet>
    findBatchMask(const ImageData &image, const Order &order, double ratio, const QSize &d);
    // A new batch mask of the order, fitted to the base mask in an image of size d; not added.
    static std::shared_ptr<CropSet> createBatchMask(
        const ImageData &image, const CropSet &base, const Shape &shape, const QSize &d, int orderNumber);
    // Whether one of the image's batch masks holds a line of a chosen size in the order.
    static bool hasBatchLine(const ImageData &image, const Order &order, const Sizes &sizes);

private:
    // Books the image under its lock; true when its masks changed.
    bool bookMasks(const std::shared_ptr<ImageData> &image);

    ImageProject &m_project; // not owned
    Order &m_order;          // not owned
    Sizes m_sizes;
    int m_quantity;
    int m_booked = 0;
    int m_skipped = 0;
    std::vector<std::shared_ptr<ImageData>> m_changed; // records to save, each once
};

} // namespace orvella
