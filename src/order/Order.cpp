/*
 * Holds the quantities, services and notes of an order and answers questions about them.
 * Quantities live in one ImageOrder per image: the methods take an entry, or a snapshot of them
 * all, from the table and let the entries do the counting. Services are plain texts in maps keyed
 * by image, by image plus crop, or by crop plus size within an image. Changes reach the project
 * through notifyListeners, though some setters stay silent and leave that call to their caller.
 * The free functions give other code the shared rules for image keys, the lab and crop ownership.
 */
#include "order/Order.h"

#include "base/AppState.h"
#include "base/PlainText.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "order/ImageOrder.h"
#include "order/ImageOrderProducts.h"
#include "order/OrderDocumentImage.h"
#include "order/OrderFormFile.h"
#include "project/ImageProject.h"

#include <algorithm>
#include <utility>

namespace orvella {

namespace {

// Turns a version text such as "5.7" into the number 5.7. A text that is not a plain decimal
// number, such as one with two dots, gives 0, which would place a new order below the 2.12 limit
// in orderOwnsCropSet.
double shortVersion()
{
    return QString::fromLatin1(AppState::VERSION).toDouble();
}

} // namespace

// The products object receives this while the order is still being built, which works because its
// constructor just stores the pointer.
Order::Order(int orderNumber, const QString &orderName, ImageProject *project)
    : m_project(project)
    , m_orderNumber(orderNumber)
    , m_orderName(orderName)
    , m_orderVersion(shortVersion())
    , m_products(std::make_unique<ImageOrderProducts>(this))
    , m_formFile(std::make_unique<OrderFormFile>())
{}

Order::Order(const QString &orderName, ImageProject *project)
    : Order(-1, orderName, project)
{}

// Defined here because destroying the unique_ptr members needs the full types, which the header
// only forward-declares.
Order::~Order() = default;

std::shared_ptr<OrvelLab> labOfOrder(const Order &order)
{
    ImageProject *project = order.getProject();
    return project ? project->getLab() : nullptr;
}

QString orderImageKey(const ImageData &image)
{
    const QString id = image.getID();
    // An id of "-1" stands for no id, so such an image is keyed by its name; an image with id "42"
    // is keyed "42".
    return id == QLatin1String("-1") ? image.getName() : id;
}

// ---- Quantities ----------------------------------------------------------------------------

bool Order::updateQty(const std::shared_ptr<ImageData> &image,
                      const std::shared_ptr<CropSet> &crop,
                      const std::shared_ptr<ImageSize> &size,
                      int qty,
                      bool notify)
{
    if (!image || !crop || !size)
        return false;
    // An entry is made just for a quantity above 0. With 0 or less there is nothing to remove from
    // an image without an entry, so the call ends with false and the table does not grow.
    const std::shared_ptr<ImageOrder> imageOrder = m_imageOrders.findOrMake(image, qty > 0);
    if (!imageOrder)
        return false;
    const bool changed = imageOrder->updateQty(crop, size, qty);
    // Code that changes many lines can pass notify as false and call notifyListeners once at the
    // end, which spares the project a call for each line.
    if (changed && notify)
        notifyListeners();
    return changed;
}

std::shared_ptr<ImageOrder> Order::getImageOrder(const ImageData &image) const
{
    return m_imageOrders.find(image);
}

int Order::getQty(const ImageData &image, const CropSet &crop, const ImageSize &size) const
{
    const std::shared_ptr<ImageOrder> order = m_imageOrders.find(image);
    return order ? order->getQty(crop, size) : 0;
}

int Order::getImageSizeQty(const ImageData &image, const ImageSize &size) const
{
    const std::shared_ptr<ImageOrder> order = m_imageOrders.find(image);
    return order ? order->getSizeTotal(size) : 0;
}

int Order::getCropOrderTotal(const ImageData &image, const CropSet &crop) const
{
    const std::shared_ptr<ImageOrder> order = m_imageOrders.find(image);
    return order ? order->getCropTotal(crop) : 0;
}

std::vector<std::pair<std::shared_ptr<ImageSize>, int>> Order::getCropsOrders(const ImageData &image,
                                                                              const CropSet &crop) const
{
    std::vector<std::pair<std::shared_ptr<ImageSize>, int>> lines;
    const std::shared_ptr<ImageOrder> order = m_imageOrders.find(image);
    if (!order)
        return lines;
    for (const ImageOrder::Qty &line : order->getCropsOrders(crop))
        lines.emplace_back(line.getImageSize(), line.getQty());
    return lines;
}

bool Order::hasOrders(const ImageData &image) const
{
    const std::shared_ptr<ImageOrder> order = m_imageOrders.find(image);
    // Having an entry is not enough: updateQty leaves the entry in the table after its last line
    // is set to 0.
    return order && order->hasOrders();
}

bool Order::cropSetHasOrders(const ImageData &image, const CropSet &crop) const
{
    return getCropOrderTotal(image, crop) > 0;
}

bool orderOwnsCropSet(const Order &order, const ImageData &image, const CropSet &crop)
{
    // An order of version 2.0 also owns a mask with another order number once it has a quantity on
    // it. An order of version 5.7 owns masks by number alone.
    return crop.getOrderNumber() == order.m_orderNumber
           || (order.m_orderVersion < 2.12 && order.cropSetHasOrders(image, crop));
}

bool Order::imageSizeHasOrders(const ImageSize &size) const
{
    for (const std::shared_ptr<ImageOrder> &order : m_imageOrders.snapshot()) {
        if (order->getSizeTotal(size) > 0)
            return true;
    }
    return false;
}

int Order::getNumImagesInOrder() const
{
    int count = 0;
    for (const std::shared_ptr<ImageOrder> &order : m_imageOrders.snapshot()) {
        if (order->hasOrders())
            ++count;
    }
    return count;
}

int Order::getTotalNumOrderedPrints() const
{
    // The order's own project: it is the current one whenever the order is shown or built, and
    // it is safe to read from the builder's worker.
    int total = 0;
    for (const std::shared_ptr<ImageOrder> &order : m_imageOrders.snapshot())
        total += order->getOrdersTotal(m_project);
    return total;
}

// The images come in the table's hash order, which is not fixed; a caller that needs a stable
// order has to sort them, for instance by key with compare.
std::vector<std::shared_ptr<ImageData>> Order::getOrderedImagesList() const
{
    std::vector<std::shared_ptr<ImageData>> images;
    for (const std::shared_ptr<ImageOrder> &order : m_imageOrders.snapshot()) {
        if (order->hasOrders())
            images.push_back(order->getImage());
    }
    return images;
}

Order::SizeTotals Order::getSizeTotals(bool expandPackages) const
{
    SizeTotals totals;
    const std::shared_ptr<OrvelLab> orderLab = labOfOrder(*this);
    if (!orderLab)
        return totals;
    // One snapshot serves all sizes, so each total is taken over the same set of images.
    const std::vector<std::shared_ptr<ImageOrder>> orders = m_imageOrders.snapshot();
    // Sums by size, treating two objects as one size when equals says so. This merges a size
    // ordered directly with the same size found inside a package.
    auto add = [&totals](const std::shared_ptr<ImageSize> &size, int quantity) {
        for (auto &entry : totals) {
            if (entry.first == size || entry.first->equals(*size)) {
                entry.second += quantity;
                return;
            }
        }
        totals.emplace_back(size, quantity);
    };
    for (const std::shared_ptr<ImageSize> &size : orderLab->getAvailableSizes()) {
        if (!size)
            continue;
        int total = 0;
        for (const std::shared_ptr<ImageOrder> &order : orders)
            total += order->getSizeTotal(*size);
        if (total == 0)
            continue;
        const auto package = std::dynamic_pointer_cast<Package>(size);
        if (!expandPackages || !package) {
            add(size, total);
            continue;
        }
        for (const auto &[content, count] : package->getContents()) {
            // A package holding 2 of a size and ordered 3 times adds 6; with 4 ordered directly,
            // that size's total becomes 10. Null contents are skipped because add dereferences the
            // size.
            if (content)
                add(content, count * total);
        }
    }
    // Contents first met through a package still take their place in the lab's size order.
    const auto &labSizes = orderLab->getAvailableSizes();
    // Looks for the very same object first and for an equal one second, so a size is not given the
    // place of an equal size earlier in the list. A size the lab does not list gets the index past
    // the end and sorts last.
    auto position = [&labSizes](const std::shared_ptr<ImageSize> &size) {
        for (std::size_t index = 0; index < labSizes.size(); ++index) {
            if (labSizes[index] == size)
                return index;
        }
        for (std::size_t index = 0; index < labSizes.size(); ++index) {
            if (labSizes[index] && labSizes[index]->equals(*size))
                return index;
        }
        return labSizes.size();
    };
    // A stable sort keeps sizes that share a position, such as several unlisted ones, in the order
    // they were first added.
    std::stable_sort(totals.begin(), totals.end(), [&position](const auto &a, const auto &b) {
        return position(a.first) < position(b.first);
    });
    return totals;
}

void Order::removeImageOrders(const ImageData &image)
{
    if (m_imageOrders.remove(image))
        notifyListeners();
}

bool Order::removeCropsOrders(const ImageData &image, const CropSet &crop)
{
    const std::shared_ptr<ImageOrder> order = m_imageOrders.find(image);
    // The change is announced only if the entry reports that a line went, so a call without effect
    // does not trigger the project.
    if (!order || !order->removeCropsOrders(crop))
        return false;
    notifyListeners();
    return true;
}

// The map is sorted by size id. Should two lines have sizes with the same id, the later one's
// quantity stands.
QMap<QString, int> cropOrderMap(const Order &order, const ImageData &image, const CropSet &crop)
{
    QMap<QString, int> map;
    const std::shared_ptr<ImageOrder> imageOrder = order.getImageOrder(image);
    if (!imageOrder)
        return map;
    for (const ImageOrder::Qty &line : imageOrder->getCropsOrders(crop))
        map.insert(line.getImageSize()->getID(), line.getQty());
    return map;
}

// ---- Services and notes --------------------------------------------------------------------

void Order::addLabImageServices(const QString &imageKey, const QString &services)
{
    if (imageKey.isNull())
        return;
    m_imageServices.remove(imageKey);
    // An empty text that is not null is still stored, so hasServices is true for it. The
    // announcement below follows for any non-null key, even if the stored text did not change.
    if (!services.isNull())
        m_imageServices.insert(imageKey, services);
    notifyListeners();
}

QString Order::getLabImageService(const QString &imageKey) const
{
    return m_imageServices.value(imageKey);
}

bool Order::hasServices(const QString &imageKey) const
{
    return m_imageServices.contains(imageKey);
}

// Announces nothing, unlike addLabImageServices with a null text; the caller has to call
// notifyListeners if the project should learn of it.
void Order::removeLabImageServices(const QString &imageKey)
{
    m_imageServices.remove(imageKey);
}

void Order::addPrintLevelServices(const QString &imageKey,
                                  const QString &cropIdText,
                                  const QString &sizeId,
                                  const QString &services,
                                  bool notify)
{
    // A null crop id is spelled out as "null": with size id "S4" the key is "nullS4", and crop id
    // "12" gives "12S4". The lookup and the removal of a single print build the key the same way
    // and must change together with this one.
    const QString key = (cropIdText.isNull() ? QStringLiteral("null") : cropIdText) + sizeId;
    if (key.isEmpty())
        return;
    m_printServices[imageKey].insert(key, services);
    if (notify)
        notifyListeners();
}

QString
Order::getPrintLevelServices(const QString &imageKey, const QString &cropIdText, const QString &sizeId) const
{
    const auto image = m_printServices.constFind(imageKey);
    if (image == m_printServices.constEnd())
        return QString();
    return image->value((cropIdText.isNull() ? QStringLiteral("null") : cropIdText) + sizeId);
}

QString Order::getCropAndPrintLevelServices(const QString &imageKey,
                                            const QString &cropIdText,
                                            const QString &sizeId) const
{
    const QString print = getPrintLevelServices(imageKey, cropIdText, sizeId);
    // The services of a crop mask share the map with those of whole images, under the image key
    // followed by the crop id: image "42" and crop "7" give "427".
    const QString crop = m_imageServices.value(imageKey + cropIdText);
    const bool hasPrint = !print.isEmpty();
    // With print text "a" and crop text "b" the result is "a--b", the print's services first.
    if (hasPrint && !crop.isNull())
        return print + QStringLiteral("--") + crop;
    return hasPrint ? print : crop;
}

QString Order::getAllCropSetsPrintLevelServices(const QString &imageKey, const QString &cropIdText) const
{
    QStringList texts;
    const auto image = m_printServices.constFind(imageKey);
    if (image == m_printServices.constEnd())
        return QString("");
    // Entries are visited in the sorted order of their keys, which sets the order of the joined
    // texts.
    for (auto entry = image->cbegin(); entry != image->cend(); ++entry) {
        if (entry.key().contains(cropIdText))
            texts.append(entry.value());
    }
    return texts.join(QStringLiteral("--"));
}

bool Order::cropSetHasPrintServices(const QString &imageKey, const QString &cropIdText) const
{
    const auto image = m_printServices.constFind(imageKey);
    if (image == m_printServices.constEnd())
        return false;
    for (auto entry = image->cbegin(); entry != image->cend(); ++entry) {
        if (entry.key().contains(cropIdText))
            return true;
    }
    return false;
}

void Order::removeCropSetsPrintLevelServices(const QString &imageKey, const QString &cropIdText)
{
    const auto image = m_printServices.find(imageKey);
    if (image == m_printServices.end())
        return;
    // The keys join crop and size in one text, so entries are picked by searching the key for the
    // crop id, the same test cropSetHasPrintServices uses.
    image->removeIf([&cropIdText](const auto &entry) { return entry.key().contains(cropIdText); });
    notifyListeners();
}

void Order::removePrintLevelServices(const QString &imageKey,
                                     const QString &cropIdText,
                                     const QString &sizeId,
                                     bool notify)
{
    const auto image = m_printServices.find(imageKey);
    if (image != m_printServices.end())
        image->remove((cropIdText.isNull() ? QStringLiteral("null") : cropIdText) + sizeId);
    // With notify set, the change is announced even when there was no such entry.
    if (notify)
        notifyListeners();
}

void Order::removePrintLevelServices(const QString &imageKey)
{
    m_printServices.remove(imageKey);
    notifyListeners();
}

QString Order::getImageNotes(const QString &imageKey) const
{
    const QString notes = m_imageNotes.value(imageKey);
    return orEmpty(notes);
}

// Stores without announcing, so the caller decides when the project is told.
void Order::setImageNotes(const QString &imageKey, const QString &notes)
{
    if (notes.isNull())
        m_imageNotes.remove(imageKey);
    else
        m_imageNotes.insert(imageKey, notes);
}

// ---- Other ---------------------------------------------------------------------------------

int Order::compare(const QString &a, const QString &b) const
{
    // Without a project, or for a key the project does not know, the key itself is compared in
    // place of the name.
    const std::shared_ptr<ImageData> first = m_project ? m_project->getImageData(a) : nullptr;
    const std::shared_ptr<ImageData> second = m_project ? m_project->getImageData(b) : nullptr;
    const QString nameA = first ? first->getName() : a;
    const QString nameB = second ? second->getName() : b;
    // Compares by character code, so "Zoo" comes before "apple".
    return nameA.compare(nameB, Qt::CaseSensitive);
}

// An order without a project can be changed freely; its announcements then go nowhere.
void Order::notifyListeners()
{
    if (m_project)
        m_project->orderChanged(*this);
}

OrderDocumentImage
OrderDocumentImage::of(const Order &order, const ImageProject &project, const QString &imageKey)
{
    OrderDocumentImage entry;
    std::shared_ptr<ImageData> image = project.getImageData(imageKey);
    // An unknown key returns the entry with its default values, so callers must check the image
    // before using it.
    if (!image)
        return entry;
    entry.ordered = order.hasOrders(*image);
    entry.composite = image->isUsedInComposite();
    // The image is handed over just when it is ordered or used in a composite. The move comes last
    // because both flags are read through the same pointer.
    if (entry.ordered || entry.composite)
        entry.image = std::move(image);
    return entry;
}

} // namespace orvella
