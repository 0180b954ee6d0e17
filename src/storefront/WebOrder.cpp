/*
 * Sets up an order for storefront prints and fills its image list from a downloaded MarketOrder.
 * Construction stores the project and event id and maps size names to the loaded lab's sizes.
 * addMarketOrder then looks up each ordered image by name in the project, resolves the size names
 * through that map, and takes over the result only if no image is missing. The static text helpers
 * split order ids, size names and key=value lines without touching an order.
 */
#include "storefront/WebOrder.h"

#include "base/AppState.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "proofing/StudioProject.h"
#include "storefront/MarketOrder.h"

#include <QUrl>

namespace orvella {

WebOrder::OrderImage::OrderImage(std::shared_ptr<ImageData> image, const QString &orderId)
    : m_image(std::move(image))
    , m_orderId(orderId)
{}

QString WebOrder::OrderImage::toString() const
{
    return m_image ? m_image->getName() : QString();
}

WebOrder::ImportResult::ImportResult(Failure failure)
{
    // Flattens the two-way Failure into the three-way outcome; what is not an OrderIncomplete can
    // only be an IoStatus.
    if (OrderIncomplete *incomplete = std::get_if<OrderIncomplete>(&failure))
        m_outcome = std::move(*incomplete);
    else
        m_outcome = std::get<IoStatus>(std::move(failure));
}

WebOrder::WebOrder(const QString &orderName, const QString &eventId, StudioProject &project)
    : Order(orderName, project.getImageProject())
{
    // Without an image project, construct() is skipped: m_project stays null, the size map stays
    // empty, and addMarketOrder returns false.
    if (ImageProject *adapted = project.getImageProject())
        construct(eventId, *adapted);
}

WebOrder::WebOrder(const QString &orderName, const QString &eventId, ImageProject &project)
    : Order(orderName, &project)
{
    construct(eventId, project);
}

WebOrder::~WebOrder() = default;

void WebOrder::construct(const QString &eventId, ImageProject &project)
{
    m_project = &project;
    m_albumID = eventId;
    setupStringOrderSizes();
    m_albumServices.clear();
}

void WebOrder::setupStringOrderSizes()
{
    // The lab loaded in the main window, not the project's: a later size of the lab owns a name
    // (and its inverse) that an earlier one had.
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    // Without a lab the map stays empty, and sizeOf gives null for every name.
    if (!lab)
        return;
    for (const std::shared_ptr<ImageSize> &size : lab->getStandardPrintSizesList()) {
        if (!size)
            continue;
        const QString name = size->getZeroPrecisionName();
        // Both spellings lead to the same ImageSize, so a print ordered as 10x8 finds the lab's
        // 8x10.
        m_sizes.insert(name, size);
        const QString inverse = getSizeInverse(name);
        if (!inverse.isNull())
            m_sizes.insert(inverse, size);
    }
}

QString WebOrder::getSizeInverse(const QString &sizeName)
{
    const qsizetype x = sizeName.indexOf(QLatin1Char('x'));
    if (x < 0)
        return QString();
    // Splits at the first lower-case "x" only, so 4x6x8 would become 6x8x4.
    return sizeName.mid(x + 1) + QLatin1Char('x') + sizeName.left(x);
}

QString WebOrder::getBillingShippingValue(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.mid(equals + 1);
}

QStringList WebOrder::getOrderIDs(const QString &text)
{
    static const QString separator = QStringLiteral("|*|");
    // A link's "|" reaches the page action as "%7C" when the web engine sent the address encoded.
    const QString ids = text.contains(QLatin1Char('%')) ? QUrl::fromPercentEncoding(text.toUtf8()) : text;
    if (!ids.contains(separator))
        return {ids};
    // "12%7C*%7C13" decodes to "12|*|13" and gives 12 and 13. Empty pieces are dropped, so a text
    // of separators alone gives an empty list, whereas an empty text returned above gives one
    // empty id.
    return ids.split(separator, Qt::SkipEmptyParts);
}

std::shared_ptr<ImageData> WebOrder::imageNamed(const QString &name)
{
    // The index is built on the first lookup and reused afterwards. It needs m_project to be set,
    // which addMarketOrder checks before calling.
    if (!m_byName) {
        // One pass over the project: the first image of each name, in filing order.
        m_byName.emplace();
        for (const QString &key : m_project->getAllImageNames()) {
            if (std::shared_ptr<ImageData> image = m_project->getImageData(key))
                m_byName->insert(image->getName(), image);
        }
    }
    return m_byName->value(name);
}

bool WebOrder::addMarketOrder(const MarketOrder &order)
{
    if (!m_project)
        return false;
    // Gathered apart from m_imageList so that a failed order leaves the list as it was.
    std::vector<OrderImage> found;
    const MarketOrder::PrintList &prints = order.getPrintList();
    for (auto entry = prints.constBegin(); entry != prints.constEnd(); ++entry) {
        std::shared_ptr<ImageData> image = imageNamed(entry.key());
        if (!image)
            continue;
        OrderImage ordered(image, order.getOrderName());
        std::vector<OrderImage::Print> table;
        // A size name the lab lacks is kept as a null size and doesn't fail the order here;
        // processOrder stops at such a print later.
        for (const MarketOrder::OrderPrint &print : entry.value())
            table.push_back({sizeOf(print.getPrintSize()), print.getQuantity(), print.getServices()});
        ordered.setOrderSizes(std::move(table));
        found.push_back(std::move(ordered));
    }
    // With three ordered images and two found, 2 differs from 3 and the order is refused. An order
    // without prints counts as complete.
    const bool complete = found.size() == static_cast<std::size_t>(prints.size());
    // An order missing an image is not imported at all: nothing of it is kept for booking.
    if (!complete)
        return false;
    // Appends, so further market orders add to the images already listed.
    for (OrderImage &image : found)
        m_imageList.push_back(std::move(image));
    if (order.getShipToInfo())
        setBillingShippingInfo(order);
    return true;
}

void WebOrder::setBillingShippingInfo(const MarketOrder &order)
{
    // Tested again because the method is public and can be called without addMarketOrder's check.
    if (!order.getShipToInfo())
        return;
    const MarketOrder::ShipToInfo &shipTo = *order.getShipToInfo();
    Recipient recipient;
    recipient.insert(QStringLiteral("drop-ship-type"), QStringLiteral("storefront"));
    recipient.insert(QStringLiteral("drop-ship-first-name"), shipTo.getFname());
    recipient.insert(QStringLiteral("drop-ship-last-name"), shipTo.getLname());
    recipient.insert(QStringLiteral("drop-ship-address-1"), shipTo.getAddress());
    recipient.insert(QStringLiteral("drop-ship-city"), shipTo.getCity());
    recipient.insert(QStringLiteral("drop-ship-state"), shipTo.getState());
    recipient.insert(QStringLiteral("drop-ship-zip"), shipTo.getZip());
    recipient.insert(QStringLiteral("drop-ship-phone"), shipTo.getPhone());
    // The e-mail comes from the bill-to data, not the ship-to data; without bill-to data the entry
    // is still present, but empty.
    recipient.insert(QStringLiteral("drop-ship-email"),
                     order.getBillToInfo() ? order.getBillToInfo()->getEmail() : QStringLiteral(""));
    addBillingShippingInfo(recipient);
}

} // namespace orvella
