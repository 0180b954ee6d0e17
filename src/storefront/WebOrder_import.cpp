/*
 * Downloads storefront orders, checks them and then writes them into the project. Images, print
 * sizes, albums and the shipping address are first gathered in a WebOrder, and a missing image, a
 * wrong count or an unreadable line ends the import before any group or order is added. The write
 * then runs as one step through UiUtils::invokeAndWait: albums become groups, prints are booked
 * and the address is attached. Marking the orders as processed on the server comes last, so orders
 * whose download or write failed stay unmarked.
 */
#include "storefront/WebOrder.h"

#include "base/Console.h"
#include "base/NumberText.h"
#include "base/UiUtils.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/AlbumGroup.h"
#include "storefront/WebAlbumUtils.h"

namespace orvella {

namespace {

using Failure = WebOrder::Failure;
using OrderIncomplete = WebAlbumExceptions::OrderIncomplete;

const QString kCouldNotValidate = QStringLiteral("Could not validate number of images in order.");
const QString kCouldNotDownloadImage = QStringLiteral("Could not download image's order.");
const QString kAlbumsFailed = QStringLiteral("Error while downloading albums:  ");
const QString kAlbumImagesFailed = QStringLiteral("Error while downloading images for an album:  ");
const QString kInvalidSequence = QStringLiteral("Invalid sequence number for image in album: ");
const QString kBillingFailed
    = QStringLiteral("There was a problem downloading the orders billing and shipping information");
const QString kNothingOrdered
    = QStringLiteral("The storefront holds no images or albums for these orders, so nothing was downloaded.");

Failure incomplete(const QString &message)
{
    return OrderIncomplete(message);
}

// A count's own failure passes on unchanged.
Failure countFailure(const WebAlbumUtils::Count &count)
{
    // Call this for a count that is not ok(): without a text failure, the other kind is
    // dereferenced unchecked.
    if (const OrderIncomplete *text = count.orderIncomplete())
        return *text;
    return *count.ioFailure();
}

// The reply must have succeeded. A successful reply without a list counts as an empty one, so the
// size comparisons of the callers still work.
QStringList linesOf(const IoResult<WebAlbumUtils::Lines> &reply)
{
    return reply.value().value_or(QStringList());
}

} // namespace

WebOrder::ImportResult WebOrder::importOrders(ImageProject &project,
                                              const QString &orderIds,
                                              const QString &orderName,
                                              const QString &eventId,
                                              const std::function<void(Order &)> &showNewOrder)
{
    // Null, not empty, is the sign for adding to the current order: an empty but non-null name
    // still makes a new order.
    const bool asNewOrder = !orderName.isNull();
    auto order = std::make_unique<WebOrder>(asNewOrder ? orderName : QString(""), eventId, project);
    const QStringList ids = getOrderIDs(orderIds);
    if (std::optional<Failure> failure = order->buildOrder(ids))
        return *failure;
    if (std::optional<Failure> failure = order->downloadBillingShippingInfo(ids))
        return *failure;

    // Everything arrived and was checked: the project changes in one go on the GUI thread.
    const QStringList albumServices = order->getAlbumServices();
    std::optional<OrderIncomplete> written;
    // A lambda holding the unique_ptr itself could not be copied, so a shared_ptr carries it. The
    // order is emptied out of it by the write, which is why the album services were copied
    // beforehand.
    auto pending = std::make_shared<std::unique_ptr<WebOrder>>(std::move(order));
    const IoStatus ran = UiUtils::invokeAndWait([&written, pending, asNewOrder, &showNewOrder] {
        written = write(std::move(*pending), asNewOrder, showNewOrder);
    });
    // Two separate failures: the first means the step could not be run, the second that it ran and
    // the booking was refused.
    if (!ran)
        return Failure(ran);
    if (written)
        return Failure(*written);
    // Comes after the write on purpose of order: marking first would leave an order processed on
    // the server though its booking failed. A failure here is reported with the project already
    // written.
    if (std::optional<Failure> failure = setOrdersToProcessed(ids))
        return *failure;
    return albumServices;
}

std::optional<WebOrder::OrderIncomplete>
WebOrder::write(std::unique_ptr<WebOrder> order, bool asNewOrder, const std::function<void(Order &)> &showNewOrder)
{
    // This reference is taken from the order before it is moved away, and is still needed after
    // that.
    ImageProject &project = *order->m_project;
    // Checked before the groups are added, so an import with no order to go into leaves the
    // project as it was.
    if (!asNewOrder && !project.getCurrentOrder())
        return OrderIncomplete(QLatin1String(PROBLEM_GENERATING_ORDER));
    for (const AlbumPlan &album : order->m_albums) {
        auto group = std::make_shared<AlbumGroup>(album.groupName, &project);
        for (const auto &[place, image] : album.places)
            group->addImage(image, false, place);
        // A group of that name already in the project stays; the new one is dropped.
        project.addGroup(group);
    }
    // The groups are saved before booking starts, so they remain in the project even if a print
    // then fails.
    if (!order->m_albums.empty())
        project.saveProject();

    // Copied now because addAsNewOrder takes the order over. Without a downloaded address an empty
    // Recipient is used.
    const Recipient dropShip = order->m_dropShip.value_or(Recipient());
    if (asNewOrder) {
        const std::variant<Order *, OrderIncomplete> added = addAsNewOrder(std::move(order));
        if (const OrderIncomplete *failure = std::get_if<OrderIncomplete>(&added))
            return *failure;
    } else if (std::optional<OrderIncomplete> failure = order->addToCurrentOrder()) {
        return failure;
    }
    // Both branches meet here. For a new order this counts on addOrder having made it the
    // project's current one.
    Order *current = project.getCurrentOrder();
    current->addBillingShippingInfo(dropShip);
    current->saveOrderManually();
    // The callback may be empty. It runs last, when the order already has its address and has been
    // saved.
    if (asNewOrder && showNewOrder)
        showNewOrder(*current);
    return std::nullopt;
}

std::optional<Failure> WebOrder::buildOrder(const QStringList &ids)
{
    if (std::optional<Failure> failure = getOrderedImages(ids))
        return failure;
    for (OrderImage &image : m_imageList) {
        const QString name = image.getImageData()->getName();
        const WebAlbumUtils::Count count = WebAlbumUtils::getNumOrderedImageSizes(image.getOrderID(), name);
        if (!count.ok())
            return countFailure(count);
        // The list is compared with the count asked for just before, so a reply cut short is
        // refused: a count of 3 with 2 lines ends the import.
        const IoResult<WebAlbumUtils::Lines> reply = WebAlbumUtils::getOrderedImageSizes(image.getOrderID(), name);
        if (!reply || linesOf(reply).size() != count.value())
            return incomplete(kCouldNotDownloadImage);
        if (std::optional<Failure> failure = setImagesOrders(image, linesOf(reply)))
            return failure;
    }
    if (std::optional<Failure> failure = downloadAlbums(ids))
        return failure;
    // Ids the storefront does not know answer with empty lists; booking them would make an empty
    // lab order and mark them processed as if they had been downloaded.
    if (m_imageList.empty() && m_albums.empty())
        return incomplete(kNothingOrdered);
    // Has to come last, since it looks through the finished image list and the sizes parsed above.
    return checkPrints();
}

std::optional<Failure> WebOrder::getOrderedImages(const QStringList &ids)
{
    // Two rounds over the IDs: the first adds up the announced counts, the second the names
    // received. Counts of 3 and 2 need 5 names in total; the comparison is made on the sums, not
    // per order.
    qint64 counted = 0;
    for (const QString &id : ids) {
        const WebAlbumUtils::Count count = WebAlbumUtils::getNumOrderedImages(id);
        if (!count.ok())
            return countFailure(count);
        if (count.value() == -1)
            return incomplete(kCouldNotValidate);
        counted += count.value();
    }
    qint64 listed = 0;
    // Being a map, this yields the images sorted by ID text, with \"10\" before \"9\", whatever
    // the sequence of the IDs passed in. A repeated ID replaces its own entry, so its images enter
    // the list once.
    QMap<QString, QStringList> names;
    for (const QString &id : ids) {
        const IoResult<WebAlbumUtils::Lines> reply = WebAlbumUtils::getOrderedImages(id);
        if (!reply)
            return incomplete(kCouldNotValidate);
        listed += linesOf(reply).size();
        names.insert(id, linesOf(reply));
    }
    if (counted != listed)
        return incomplete(kCouldNotValidate);
    for (auto entry = names.constBegin(); entry != names.constEnd(); ++entry) {
        for (const QString &name : entry.value()) {
            std::shared_ptr<ImageData> image = imageNamed(name);
            if (!image)
                return incomplete(QStringLiteral("Image is not in this project: ") + name);
            m_imageList.emplace_back(std::move(image), entry.key());
        }
    }
    return std::nullopt;
}

std::optional<Failure> WebOrder::setImagesOrders(OrderImage &image, const QStringList &lines)
{
    std::vector<OrderImage::Print> prints;
    prints.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString &line : lines) {
        // A line holds size, quantity and then services: S=2=A=B gives size S, quantity 2 and
        // services A and B. A line with fewer than two pieces has no quantity and is refused. The
        // services stay encoded here and are decoded when booked.
        const QStringList pieces = line.split(QLatin1Char('='), Qt::SkipEmptyParts);
        const std::optional<int> quantity
            = pieces.size() >= 2 ? NumberText::toInt(pieces.at(1), NumberText::Whole::DigitsOnly) : std::nullopt;
        // A quantity below one would take prints off what the order already holds.
        if (!quantity || *quantity < 1) {
            Console::log(QStringLiteral(" PROBLEM READING ORDERED SIZE ") + NumberText::forInputString(line));
            Console::log(QStringLiteral("    at WebOrder::setImagesOrders(") + image.toString()
                         + QLatin1Char(')'));
            return incomplete(QLatin1String(PROBLEM_GENERATING_ORDER));
        }
        // The size may come back null for an unknown text. That is let through here and caught by
        // checkPrints.
        prints.push_back({sizeOf(pieces.at(0)), *quantity, pieces.mid(2)});
    }
    // Set once all lines have been read, so a bad line leaves the image's earlier sizes untouched.
    image.setOrderSizes(std::move(prints));
    return std::nullopt;
}

std::optional<Failure> WebOrder::downloadAlbums(const QStringList &ids)
{
    m_albumServices.clear();
    for (const QString &id : ids) {
        const WebAlbumUtils::Count count = WebAlbumUtils::getNumOrderedAlbums(id);
        if (!count.ok())
            return countFailure(count);
        QStringList albums;
        // Zero albums needs no second request. Any other count, even a negative one, must match
        // the length of the list.
        if (count.value() != 0) {
            const IoResult<WebAlbumUtils::Lines> reply = WebAlbumUtils::getOrderedAlbums(id);
            if (!reply)
                return incomplete(kAlbumsFailed + reply.errorMessage());
            albums = linesOf(reply);
            if (albums.size() != count.value())
                return incomplete(kAlbumsFailed + QStringLiteral("mismatch in number of albums downloaded"));
        }
        QString lastName = QStringLiteral("");
        // The last name appears just in the group name, so failing to get it is logged and the
        // import goes on with an empty one.
        const IoResult<QString> reply = WebAlbumUtils::getOrderLastName(id);
        if (reply)
            lastName = reply.value();
        else
            Console::log(QStringLiteral(" ERROR GETTING ORDER LAST NAME ") + reply.errorMessage());
        for (const QString &album : albums) {
            if (std::optional<Failure> failure = handleAlbumOrder(lastName, id, album))
                return failure;
        }
    }
    return std::nullopt;
}

std::optional<Failure>
WebOrder::handleAlbumOrder(const QString &lastName, const QString &orderId, const QString &albumId)
{
    const WebAlbumUtils::Count count = WebAlbumUtils::getNumAlbumImages(orderId, albumId);
    if (!count.ok())
        return countFailure(count);
    QStringList lines;
    if (count.value() != 0) {
        const IoResult<WebAlbumUtils::Lines> reply = WebAlbumUtils::getAlbumImages(orderId, albumId);
        if (!reply)
            return incomplete(kAlbumImagesFailed + reply.errorMessage());
        lines = linesOf(reply);
    }
    // Also passes when both are zero; the album then becomes a plan with no places, and later an
    // empty group.
    if (lines.size() != count.value())
        return incomplete(kAlbumImagesFailed + QStringLiteral("mismatch in number of images downloaded"));

    AlbumPlan album;
    album.groupName = QStringLiteral("Album - ") + lastName + QStringLiteral(" (Order ") + orderId
                      + QStringLiteral(", Album ") + albumId + QLatin1Char(')');
    album.places.reserve(static_cast<std::size_t>(lines.size()));
    // Counts the lines as they arrive and serves the service notes alone. The place in the group
    // comes from the position written in the line, which may differ.
    int page = 0;
    for (const QString &line : lines) {
        ++page;
        const AlbumLine read = readAlbumLine(line);
        std::shared_ptr<ImageData> image = imageNamed(read.imageName);
        if (!image)
            return incomplete(QStringLiteral("Could not find image from album in project: ") + read.imageName);
        if (read.hasServices)
            m_albumServices.append(QStringLiteral("Album ") + albumId + QStringLiteral(", Page ")
                                   + QString::number(page) + QStringLiteral(": ") + read.imageName);
        if (!read.place)
            return incomplete(kInvalidSequence + read.imageName);
        album.places.emplace_back(*read.place, std::move(image));
    }
    // Nothing is added to the project yet: write turns these plans into groups once the whole
    // download has passed.
    m_albums.push_back(std::move(album));
    return std::nullopt;
}

WebOrder::AlbumLine WebOrder::readAlbumLine(const QString &line)
{
    // Pieces are name, position and services. Empty pieces are kept, so a missing position does
    // not shift the services forward, and piece 0 exists even for an empty line.
    const QStringList pieces = line.split(QLatin1String(WebAlbumUtils::SEPARATOR_STAR));
    AlbumLine read;
    read.imageName = pieces.at(0);
    read.hasServices = pieces.size() > 2 && !pieces.at(2).isEmpty();
    // Positions count from 1; beyond the last sensible page a position would pad the group with
    // millions of empty places.
    const std::optional<int> position
        = pieces.size() > 1 ? NumberText::toInt(pieces.at(1), NumberText::Whole::DigitsOnly) : std::nullopt;
    // Position 1 becomes place 0 and position 3 place 2. For 0, for non-digits or beyond the limit
    // the place stays unset, which handleAlbumOrder reports as an invalid sequence.
    if (position && *position >= 1 && *position <= MAX_ALBUM_POSITION)
        read.place = *position - 1;
    return read;
}

std::optional<Failure> WebOrder::checkPrints()
{
    // Sizes are checked for the whole list first, since that needs no request, while the masks
    // below may have to be fetched.
    for (const OrderImage &image : m_imageList) {
        for (const OrderImage::Print &print : image.getOrderSizes()) {
            if (!print.size)
                return incomplete(QLatin1String(SIZES_NOT_FOUND));
        }
    }
    for (const OrderImage &image : m_imageList) {
        if (image.getOrderSizes().empty())
            continue;
        // Besides checking, this fills m_published, so the booking in the write step finds the
        // masks there instead of fetching them. Images without prints need no mask.
        const IoResult<std::shared_ptr<CropSet>> published = publishedCropSet(*image.getImageData());
        if (!published) {
            Console::log(QStringLiteral(" ERROR CREATING WEB CROP MASK ") + published.errorMessage());
            Console::log(QStringLiteral("    at WebOrder::getOrderCropSet(") + image.toString() + QLatin1Char(')'));
            return incomplete(QLatin1String(PROBLEM_GENERATING_ORDER));
        }
    }
    return std::nullopt;
}

std::optional<Failure> WebOrder::downloadBillingShippingInfo(const QStringList &ids)
{
    if (ids.isEmpty())
        return incomplete(kBillingFailed);
    // Just the first order's address is used, and it stands for all the orders imported together.
    const IoResult<WebAlbumUtils::Lines> reply = WebAlbumUtils::getOrderShippingAndBillingInfo(ids.first());
    const QStringList lines = reply ? linesOf(reply) : QStringList();
    if (lines.size() < 15)
        return incomplete(kBillingFailed);
    // Takes line numbers counted from 1: value(9) reads index 8.
    const auto value = [&lines](int lineNumber) { return getBillingShippingValue(lines.at(lineNumber - 1)); };
    Recipient recipient;
    recipient.insert(QStringLiteral("drop-ship-type"), QStringLiteral("storefront"));
    recipient.insert(QStringLiteral("drop-ship-first-name"), value(9));
    recipient.insert(QStringLiteral("drop-ship-last-name"), value(10));
    recipient.insert(QStringLiteral("drop-ship-address-1"), value(11));
    recipient.insert(QStringLiteral("drop-ship-city"), value(12));
    recipient.insert(QStringLiteral("drop-ship-state"), value(13));
    recipient.insert(QStringLiteral("drop-ship-zip"), value(14));
    recipient.insert(QStringLiteral("drop-ship-phone"), value(15));
    recipient.insert(QStringLiteral("drop-ship-email"), value(8));
    m_dropShip = recipient;
    return std::nullopt;
}

std::optional<Failure> WebOrder::setOrdersToProcessed(const QStringList &ids)
{
    // Stops at the first refusal; orders marked before it stay marked.
    for (const QString &id : ids) {
        if (!WebAlbumUtils::setOrderToProcessed(id))
            return incomplete(QStringLiteral("Server connection problem."));
    }
    return std::nullopt;
}

} // namespace orvella
