/*
 * Books a print line for one image at a time on a proof-parented crop mask derived from the
 * image's first mask of the order. book() takes the image's lock and runs bookMasks(), which
 * chooses size and shape, finds, makes or removes the mask, and sets the line. Images whose masks
 * changed collect in m_changed, so saveChangedRecords() has to follow the last book().
 * findBatchMask() and createBatchMask() take no lock themselves; bookMasks() calls them with it
 * held.
 */
#include "order/BatchOrderBooking.h"

#include "base/BackgroundWorker.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/Order.h"
#include "project/ImageProject.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Two crops whose ratios differ by no more than this print from the same mask.
constexpr double kBatchSameRatio = 0.01;

// A size the record already knows is used first, so the image loads one only when none is known.
// The result can be empty, which bookMasks() tests before going on.
QSize batchImageSize(ImageData &image)
{
    const std::optional<QSize> &known = image.getHighResSize();
    return known ? *known : image.loadDefaultHighResDim();
}

// Each record write ends in a sync to the disk; a few writers side by side keep several syncs in
// flight, which the disk completes together.
constexpr std::size_t kBatchRecordWriters = 4;

class BatchRecordWriter : public BackgroundWorker
{
public:
    explicit BatchRecordWriter(std::vector<std::shared_ptr<ImageData>> records)
        : m_records(std::move(records))
    {}

protected:
    QVariant construct() override
    {
        for (const std::shared_ptr<ImageData> &record : m_records) {
            // The lock is taken anew for each record and released before the next, so a writer
            // holds one image's lock at a time.
            QMutexLocker lock(&record->getLock());
            record->saveCropSets();
        }
        return {};
    }

private:
    std::vector<std::shared_ptr<ImageData>> m_records;
};

bool isBatchMaskOf(const ImageData &image, const Order &order, const CropSet &crop)
{
    // Both tests count: the parent kind sets batch masks apart from the order's other masks, and
    // ownership keeps out those of other orders.
    return crop.getParent() == CropSet::PARENT_PROOF && orderOwnsCropSet(order, image, crop);
}

} // namespace

BatchOrderBooking::BatchOrderBooking(ImageProject &project, Order &order, Sizes sizes, int quantity)
    : m_project(project)
    , m_order(order)
    , m_sizes(std::move(sizes))
    , m_quantity(std::max(0, quantity))
{}

BatchOrderBooking::Shape BatchOrderBooking::batchShape(const CropSet &base, const ImageSize &rectangular)
{
    const int type = base.getCropType();
    if (type != CropSet::CROP_HORIZONTAL && type != CropSet::CROP_VERTICAL)
        return squareShape();
    const double ratio = rectangular.getAspectRatio();
    // A size may be recorded either way round: ratios of 0.8 and 1.25 both give 1.25 here. A
    // horizontal base then gets 1.25 and a vertical one 0.8.
    const double wide = std::max(ratio, 1.0 / ratio);
    return {type, type == CropSet::CROP_HORIZONTAL ? wide : 1.0 / wide};
}

BatchOrderBooking::Shape BatchOrderBooking::squareShape()
{
    return {CropSet::CROP_SQUARE, 1.0};
}

std::shared_ptr<CropSet>
BatchOrderBooking::findBatchMask(const ImageData &image, const Order &order, double ratio, const QSize &d)
{
    for (const std::shared_ptr<CropSet> &crop : image.getCropSets()) {
        // A crop without a location or height is passed over before its ratio is asked for. The
        // tolerance is absolute: for a ratio of 1.25, a crop at 1.255 matches and one at 1.27 does
        // not.
        if (isBatchMaskOf(image, order, *crop) && crop->getCropSetLocation() && crop->getHeight() > 0
            && std::abs(crop->getCropSetAspectRatio(d) - ratio) <= kBatchSameRatio)
            return crop;
    }
    return nullptr;
}

std::shared_ptr<CropSet> BatchOrderBooking::createBatchMask(
    const ImageData &image, const CropSet &base, const Shape &shape, const QSize &d, int orderNumber)
{
    std::shared_ptr<CropSet> mask = image.createCropSet(
        QSizeF(d), shape.ratio, 1.0, shape.cropType, CropSet::PARENT_PROOF, false, orderNumber);
    // The base must have a location, since it is dereferenced unchecked; bookMasks() returns
    // before this call when there is none.
    const QRectF &from = *base.getCropSetLocation();
    mask->setCropSetLocation(std::make_shared<QRectF>(base.getCropType() == CropSet::CROP_HORIZONTAL
                                                          ? CropSet::getWidthRect(from, shape.ratio, d)
                                                          : CropSet::getHeightRect(from, shape.ratio, d)));
    if (base.isRotated())
        mask->rotateCropSet(base.getCropSetRotation(), d);
    mask->setId(CropSet::getNewId());
    return mask;
}

bool BatchOrderBooking::hasBatchLine(const ImageData &image, const Order &order, const Sizes &sizes)
{
    QMutexLocker lock(&image.getLock());
    for (const std::shared_ptr<CropSet> &crop : image.getCropSets()) {
        if (!isBatchMaskOf(image, order, *crop))
            continue;
        for (const std::shared_ptr<ImageSize> &size : {sizes.rectangular, sizes.square}) {
            // A size that was not chosen is null and skipped, so with neither chosen the answer is
            // false whatever lines the order holds.
            if (size && order.getQty(image, *crop, *size) > 0)
                return true;
        }
    }
    return false;
}

void BatchOrderBooking::book(const std::shared_ptr<ImageData> &image)
{
    if (!image)
        return;
    QMutexLocker lock(&image->getLock());
    if (bookMasks(image))
        m_changed.push_back(image);
}

// The result speaks of masks, not lines: a new quantity on an existing mask gives false, while an
// image skipped for want of a size gives true if its base mask was just made.
bool BatchOrderBooking::bookMasks(const std::shared_ptr<ImageData> &image)
{
    const QSize d = batchImageSize(*image);
    if (d.isEmpty())
        return false;
    // Never empty: an image without a mask of the order gets its default one here.
    const qsizetype masksBefore = image->getCropSets().size();
    // This call can add a mask to the image, which only the count before and after reveals.
    // Without baseMade in the later returns, that new mask would not be queued for saving.
    const std::shared_ptr<CropSet> base = image->getCropSets(m_order, false).first();
    const bool baseMade = image->getCropSets().size() != masksBefore;
    // An image without a base location counts neither as booked nor as skipped.
    if (!base->getCropSetLocation())
        return baseMade;
    const bool square
        = base->getCropType() != CropSet::CROP_HORIZONTAL && base->getCropType() != CropSet::CROP_VERTICAL;
    const std::shared_ptr<ImageSize> &size = square ? m_sizes.square : m_sizes.rectangular;
    if (!size) {
        ++m_skipped;
        return baseMade;
    }
    const Shape shape = square ? squareShape() : batchShape(*base, *size);
    std::shared_ptr<CropSet> mask = findBatchMask(*image, m_order, shape.ratio, d);
    // Counted before the quantity is looked at, so an image with nothing to remove at quantity 0
    // counts as booked too.
    ++m_booked;
    if (m_quantity == 0) {
        if (!mask)
            return baseMade;
        // The line goes before the orders are asked, or this size's own line would keep the mask.
        // Lines of another size or another order still keep it.
        m_order.updateQty(image, mask, size, 0, false);
        if (!m_project.getCropOrdersInAllOrders(*mask, *image).isEmpty())
            return baseMade;
        image->removeCropSet(mask, false);
        return true;
    }
    const bool made = !mask;
    if (made) {
        mask = createBatchMask(*image, *base, shape, d, m_order.getOrderNumber());
        image->addCropSet(mask, false);
    }
    m_order.updateQty(image, mask, size, m_quantity, false);
    return baseMade || made;
}

void BatchOrderBooking::saveChangedRecords()
{
    // There are never more writers than records, so no share is empty; with no changed records
    // neither loop runs.
    const std::size_t writers = std::min(kBatchRecordWriters, m_changed.size());
    std::vector<std::shared_ptr<BatchRecordWriter>> running;
    for (std::size_t writer = 0; writer < writers; ++writer) {
        std::vector<std::shared_ptr<ImageData>> share;
        // Records are dealt out in turn: with 10 records and 4 writers, the first takes indexes 0,
        // 4 and 8, the last 3 and 7.
        for (std::size_t index = writer; index < m_changed.size(); index += writers)
            share.push_back(m_changed[index]);
        running.push_back(std::make_shared<BatchRecordWriter>(std::move(share)));
        running.back()->start();
    }
    // Waiting starts only after the last writer was started; a get() in the loop above would write
    // one share after another.
    for (const std::shared_ptr<BatchRecordWriter> &writer : running)
        writer->get();
    m_changed.clear();
}

} // namespace orvella
