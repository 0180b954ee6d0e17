#pragma once

#include "base/IoResult.h"
#include "order/Order.h"
#include "storefront/WebAlbumExceptions.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace orvella {

class CropSet;
class ImageData;
class ImageProject;
class ImageSize;
class MarketOrder;
class StudioProject;

// A lab order made from storefront customer orders: it matches the storefront's size names to the
// loaded lab's print sizes, books every ordered print on a crop mask made from the mask the image
// was published with, and becomes a new order of the project or fills the current one.
//
// Two roads lead here. The order pages' import (importOrders) downloads and checks everything on
// its caller's thread first, so that a failure leaves the project as it was, then does all the
// writing in one hand-off to the GUI thread, and marks the storefront orders processed last. The
// order manager's automatic import hands over a downloaded MarketOrder (addMarketOrder) and books
// it on the GUI thread itself.
//
// Threads: importOrders on any thread but the GUI thread's; everything that books or changes the
// project (processOrder, getOrderCropSet, addAsNewOrder, addToCurrentOrder, setBillingShippingInfo)
// on the GUI thread only. addMarketOrder reads the project and may run anywhere.
class WebOrder : public Order
{
public:
    using OrderIncomplete = WebAlbumExceptions::OrderIncomplete;

    // One ordered image of a storefront order and its prints.
    class OrderImage
    {
    public:
        // One column of the print table: the lab's size (null when the name is not in the size
        // map), the quantity and the service texts.
        struct Print
        {
            std::shared_ptr<ImageSize> size;
            int quantity = 0;
            QStringList services;
        };

        OrderImage(std::shared_ptr<ImageData> image, const QString &orderId);

        const std::shared_ptr<ImageData> &getImageData() const { return m_image; }
        const QString &getOrderID() const { return m_orderId; }
        const std::vector<Print> &getOrderSizes() const { return m_prints; }
        void setOrderSizes(std::vector<Print> prints) { m_prints = std::move(prints); }
        // The image's name.
        QString toString() const;

    private:
        std::shared_ptr<ImageData> m_image;
        QString m_orderId;
        std::vector<Print> m_prints;
    };

    // Why an import stopped: a text for the photographer, or a request that failed plainly.
    using Failure = std::variant<OrderIncomplete, IoStatus>;

    // The end of an import: the album images with services, or the failure.
    class ImportResult
    {
    public:
        ImportResult(QStringList albumServices)
            : m_outcome(std::move(albumServices))
        {}
        ImportResult(Failure failure);

        bool ok() const { return std::holds_alternative<QStringList>(m_outcome); }
        const QStringList &getAlbumServices() const { return std::get<QStringList>(m_outcome); }
        const OrderIncomplete *orderIncomplete() const { return std::get_if<OrderIncomplete>(&m_outcome); }
        const IoStatus *ioFailure() const { return std::get_if<IoStatus>(&m_outcome); }

    private:
        std::variant<QStringList, OrderIncomplete, IoStatus> m_outcome;
    };

    static constexpr char PROBLEM_GENERATING_ORDER[] = "Problem generating order.";
    static constexpr char SIZES_NOT_FOUND[]
        = "<html>One or more of the needed image sizes needed cannot be found<br>with the currently loaded "
          "lab. In order to process this order,<br>you will need to put it into the software manually.";
    // Album positions outside 1 to this end the import.
    static constexpr int MAX_ALBUM_POSITION = 10000;

    // The order manager's order: named after the storefront order, in the studio project's project.
    WebOrder(const QString &orderName, const QString &eventId, StudioProject &project);
    // An order of the project for the event's prints.
    WebOrder(const QString &orderName, const QString &eventId, ImageProject &project);
    ~WebOrder() override;

    // The order pages' import of the storefront orders (ids joined by "|*|") into the project:
    // into a new order of that name, or with a null name into the current order. Orders that
    // hold no image and no album on the storefront end the import before anything is written.
    // showNewOrder is called on the GUI thread with a new order once it is the project's. Blocks
    // until done.
    static ImportResult importOrders(ImageProject &project,
                                     const QString &orderIds,
                                     const QString &orderName,
                                     const QString &eventId,
                                     const std::function<void(Order &)> &showNewOrder = {});

    // The ids of an order-id text, percent-decoded once when it holds a "%": the text itself
    // without "|*|", else its non-empty pieces between the separators.
    static QStringList getOrderIDs(const QString &text);
    // The name with its two sides exchanged (8x10 gives 10x8); null for a name without "x".
    static QString getSizeInverse(const QString &sizeName);
    // The text after the line's first "=", or null without one.
    static QString getBillingShippingValue(const QString &line);

    // One line of an album's image list: the image name, its place from 0 (none for a position that
    // is missing, not a number or outside 1 to MAX_ALBUM_POSITION) and whether it carries services.
    struct AlbumLine
    {
        QString imageName;
        std::optional<int> place;
        bool hasServices = false;
    };
    static AlbumLine readAlbumLine(const QString &line);

    // The image's print table from its size lines (size "=" quantity, then "=" and each service),
    // or "Problem generating order." for a line without a quantity of at least one.
    std::optional<Failure> setImagesOrders(OrderImage &image, const QStringList &lines);

    // The lab's size of a storefront size name, null when the lab has none.
    std::shared_ptr<ImageSize> sizeOf(const QString &sizeName) const { return m_sizes.value(sizeName); }

    // Fills the image list from the market order; true when every ordered image is in the project,
    // and then its ship-to data (with the bill-to e-mail) goes on this order too.
    bool addMarketOrder(const MarketOrder &order);
    void setBillingShippingInfo(const MarketOrder &order);

    const std::vector<OrderImage> &getImageList() const { return m_imageList; }
    // The album images that carry services, which the import does not book.
    const QStringList &getAlbumServices() const { return m_albumServices; }

    // Books every print of the list into the receiving order: quantities add up, services go on
    // the print's crop mask. Stops at a print whose size the lab lacks or whose crop mask cannot
    // be made; what was booked before stays.
    std::optional<OrderIncomplete> processOrder(const std::vector<OrderImage> &list, Order &receiving);
    // The crop mask the print is booked on: a refitted copy of the published mask, or a reusable
    // one of the image's web masks in the order. Null (logged) when the published mask cannot be
    // read. Leaves saving the image to the caller.
    std::shared_ptr<CropSet> getOrderCropSet(Order &receiving,
                                             const std::shared_ptr<ImageData> &image,
                                             const ImageSize &size,
                                             bool hasServices);

    // Books the image list into the order, numbered first so that its new crop masks are its own,
    // then adds it to the project and saves the project. The order, now the project's current
    // one, or the failure (and the order is dropped).
    static std::variant<Order *, OrderIncomplete> addAsNewOrder(std::unique_ptr<WebOrder> order);
    // Books the image list into the project's current order.
    std::optional<OrderIncomplete> addToCurrentOrder();

private:
    // An ordered album: its group's name and its images by place (from 0), in line order.
    struct AlbumPlan
    {
        QString groupName;
        std::vector<std::pair<int, std::shared_ptr<ImageData>>> places;
    };

    void construct(const QString &eventId, ImageProject &project);
    void setupStringOrderSizes();
    // The project's images by name, built once per import.
    std::shared_ptr<ImageData> imageNamed(const QString &name);

    // ---- Downloading and checking (WebOrder_import.cpp) ------------------------------------
    std::optional<Failure> buildOrder(const QStringList &ids);
    std::optional<Failure> getOrderedImages(const QStringList &ids);
    std::optional<Failure> downloadAlbums(const QStringList &ids);
    std::optional<Failure> handleAlbumOrder(const QString &lastName, const QString &orderId, const QString &albumId);
    std::optional<Failure> checkPrints();
    std::optional<Failure> downloadBillingShippingInfo(const QStringList &ids);
    static std::optional<Failure> setOrdersToProcessed(const QStringList &ids);
    // The downloaded albums as groups, the booking and the drop-ship data, on the GUI thread.
    static std::optional<OrderIncomplete>
    write(std::unique_ptr<WebOrder> order, bool asNewOrder, const std::function<void(Order &)> &showNewOrder);

    // The published crop mask of the image, read once.
    IoResult<std::shared_ptr<CropSet>> publishedCropSet(const ImageData &image);

    ImageProject *m_project = nullptr; // not owned
    QString m_albumID;
    QHash<QString, std::shared_ptr<ImageSize>> m_sizes;
    std::vector<OrderImage> m_imageList;
    QStringList m_albumServices;
    std::vector<AlbumPlan> m_albums;
    std::optional<Recipient> m_dropShip;
    std::optional<QHash<QString, std::shared_ptr<ImageData>>> m_byName;
    QHash<const ImageData *, std::shared_ptr<CropSet>> m_published;
};

} // namespace orvella
