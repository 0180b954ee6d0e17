/*
 * Decides at which print size an opening is ordered and turns each placement or removal into a
 * change of counts. load must run first, since the lookups work on the maps and lists it fills.
 * getOrderSize only reads them; updateOrderQty records the copy of the image, then sends the
 * change by the first list that matches, either through bookSize to the project's order or to the
 * count of unordered images. The per-opening sizes and the unordered counts are saved as they
 * change, the correlations and the do-not-order list only through their own save methods.
 */
#include "album/AlbumOrderBook.h"

#include "album/AlbumFiling.h"
#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "base/AppState.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"

namespace orvella {

namespace {

const QString &alreadyInAlbum()
{
    static const QString text = QStringLiteral("AlreadyInAlbum");
    return text;
}

// The key of an opening's remembered order size: the mat id (the text "null" for none) followed
// directly by the location id.
QString openingKey(const QString &matId, const QString &locationId)
{
    return (matId.isNull() ? QStringLiteral("null") : matId) + locationId;
}

} // namespace

AlbumOrderBook::AlbumOrderBook(BuildAlbum &album)
    : m_album(album)
{}

void AlbumOrderBook::load()
{
    setupStringOrderSizes();
    // Holds each size under its own name alone, unlike m_orderSizes, so a lookup here has to try
    // the inverse name itself, as getOrderSize does.
    m_labSizes.clear();
    if (const std::shared_ptr<OrvelLab> lab = AppState::getLab())
        for (const std::shared_ptr<ImageSize> &size : lab->getAvailableSizes())
            m_labSizes.insert(size->getZeroPrecisionName(), size);
    m_unorderedImages = AlbumFiling::openUnorderedImages(m_album.getUnorderedImagesFile());
    m_sizeCorrelations = m_album.openLabSizeCorrelations();
    m_uncorrelatedOrders = AlbumFiling::openUncorrelatedOrders(m_album.getUnCorrelatedOrderFile());
    m_noOrderList = m_album.openNoOrderList();
    // The copies are not read from a file: the list starts empty and updateImagesInAlbum fills it
    // as images are placed.
    m_imagesInAlbum.clear();
    m_imagesInAlbum.reserve(10);
}

void AlbumOrderBook::setupStringOrderSizes()
{
    m_orderSizes.clear();
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    if (!lab)
        return;
    for (const std::shared_ptr<ImageSize> &size : lab->getAvailableSizes()) {
        const QString name = size->getZeroPrecisionName();
        m_orderSizes.insert(name, size);
        // Both names lead to the same ImageSize, so bookSize finds a size whichever way round its
        // text is written.
        m_orderSizes.insert(BuildAlbum::getSizeInverse(name), size);
    }
}

QString AlbumOrderBook::getOrderSize(const QString &albumSize,
                                     const QString &matId,
                                     const QString &locationId,
                                     const QString &imageId,
                                     bool skipDuplicateTest) const
{
    // The marker text comes back in place of a size, so a caller has to test for it. A null image
    // id or skipDuplicateTest leaves this test out.
    if (!imageId.isNull() && !skipDuplicateTest && m_imagesInAlbum.contains(imageId))
        return alreadyInAlbum();
    const QString inverse = BuildAlbum::getSizeInverse(albumSize);
    if (m_labSizes.contains(albumSize) || (!inverse.isNull() && m_labSizes.contains(inverse)))
        return albumSize;
    const QString key = openingKey(matId, locationId);
    // contains is asked first because an empty remembered size is an answer too, which
    // updateOrderQty counts as unordered.
    if (m_uncorrelatedOrders.contains(key))
        return m_uncorrelatedOrders.value(key);
    if (m_sizeCorrelations.contains(albumSize))
        return m_sizeCorrelations.value(albumSize);
    // The correlation was stored for the turned size, so its result is turned back to suit
    // albumSize.
    if (!inverse.isNull() && m_sizeCorrelations.contains(inverse))
        return BuildAlbum::getSizeInverse(m_sizeCorrelations.value(inverse));
    if (m_noOrderList.contains(albumSize) || (!inverse.isNull() && m_noOrderList.contains(inverse)))
        return albumSize;
    // Null means that no list settles the size, unlike an empty text, which can be a remembered
    // choice.
    return QString();
}

QString AlbumOrderBook::getUncorrelatedOrderSize(const QString &matId, const QString &locationId) const
{
    return m_uncorrelatedOrders.value(openingKey(matId, locationId));
}

void AlbumOrderBook::addUnCorrelatedOrder(const QString &orderSize,
                                          const QString &locationId,
                                          const QString &matId)
{
    m_uncorrelatedOrders.insert(openingKey(matId, locationId), orderSize);
    saveUncorrelatedOrders();
}

void AlbumOrderBook::removeUnCorrelatedOrder(const QString &locationId, const QString &matId)
{
    m_uncorrelatedOrders.remove(openingKey(matId, locationId));
    saveUncorrelatedOrders();
}

void AlbumOrderBook::saveUncorrelatedOrders() const
{
    const QString file = m_album.getUnCorrelatedOrderFile();
    if (!file.isNull())
        AlbumFiling::saveUnCorrelatedOrders(m_uncorrelatedOrders, file);
}

void AlbumOrderBook::updateOrderQty(const std::shared_ptr<ImageData> &image,
                                    const QString &orderSize,
                                    int quantityChange,
                                    const QString &matId,
                                    const QString &locationId,
                                    const std::shared_ptr<CropSet> &crop,
                                    const QString &albumSize)
{
    if (!image)
        return;
    updateImagesInAlbum(image, quantityChange);
    const QString key = openingKey(matId, locationId);
    // An opening with a remembered size is booked at that size and not at orderSize, so a removal
    // takes back what was booked even if the correlations have changed since.
    if (m_uncorrelatedOrders.contains(key)) {
        // Copied out before the removal below deletes the entry.
        const QString stored = m_uncorrelatedOrders.value(key);
        if (quantityChange < 0)
            removeUnCorrelatedOrder(locationId, matId);
        if (stored.isEmpty())
            updateUnorderedImages(*image, orderSize, quantityChange);
        else
            bookSize(image, crop, stored, quantityChange);
        return;
    }
    const QString inverse = BuildAlbum::getSizeInverse(albumSize);
    if (m_sizeCorrelations.contains(albumSize)
        || (!inverse.isNull() && m_sizeCorrelations.contains(inverse))) {
        // Remembering the size sends the next change of this opening through the branch above.
        addUnCorrelatedOrder(orderSize, locationId, matId);
        if (orderSize.isEmpty())
            updateUnorderedImages(*image, orderSize, quantityChange);
        else
            bookSize(image, crop, orderSize, quantityChange);
        return;
    }
    const QString orderInverse = BuildAlbum::getSizeInverse(orderSize);
    if (m_noOrderList.contains(orderSize)) {
        updateUnorderedImages(*image, orderSize, quantityChange);
        return;
    }
    if (!orderInverse.isNull() && m_noOrderList.contains(orderInverse)) {
        // Counted under the listed spelling, so that a size turned the other way adds to the same
        // count.
        updateUnorderedImages(*image, orderInverse, quantityChange);
        return;
    }
    if (!orderSize.isNull())
        bookSize(image, crop, orderSize, quantityChange);
}

void AlbumOrderBook::bookSize(const std::shared_ptr<ImageData> &image,
                              const std::shared_ptr<CropSet> &crop,
                              const QString &sizeText,
                              int quantityChange)
{
    // A size the lab does not sell books nothing.
    if (const std::shared_ptr<ImageSize> size = m_orderSizes.value(sizeText))
        updateOrderQty(image, crop, size, quantityChange);
}

void AlbumOrderBook::updateOrderQty(const std::shared_ptr<ImageData> &image,
                                    const std::shared_ptr<CropSet> &crop,
                                    const std::shared_ptr<ImageSize> &size,
                                    int quantityChange)
{
    Order *order = m_album.getOrder();
    if (!image || !crop || !size || !order)
        return;
    // With an order multiple of 2, a change of -1 and 4 already ordered this gives 2 * -1 + 4 = 2;
    // at zero or below the order is removed rather than updated.
    const int quantity = size->getOrderMultiple() * quantityChange + order->getQty(*image, *crop, *size);
    if (quantity > 0)
        order->updateQty(image, crop, size, quantity);
    else
        order->removeCropsOrders(*image, *crop);
}

void AlbumOrderBook::updateImagesInAlbum(const std::shared_ptr<ImageData> &image, int quantityChange)
{
    if (!image)
        return;
    const QString id = image->getID();
    if (quantityChange > 0) {
        m_imagesInAlbum.append(id);
        return;
    }
    // removeOne takes out a single copy: with an id listed twice the first removal leaves one
    // entry, and the image keeps its in-album mark.
    m_imagesInAlbum.removeOne(id);
    if (m_album.isOrderCheck() && !m_imagesInAlbum.contains(id)) {
        image->setInAlbum(false);
        m_album.display().repaintImageViews();
    }
}

void AlbumOrderBook::setImagesNotInAlbum()
{
    if (!m_album.isOrderCheck())
        return;
    for (const std::shared_ptr<AlbumMat> &page : m_album.getMatList())
        if (const auto *side = dynamic_cast<const AlbumMatPage *>(page.get()))
            for (const auto &[location, image] : side->getImageTable())
                if (image)
                    image->setInAlbum(false);
    m_album.display().repaintImageViews();
}

void AlbumOrderBook::updateUnorderedImages(const ImageData &image, const QString &size, int quantityChange)
{
    // Null means no size at all and is not counted, while an empty size is counted under the empty
    // key.
    if (size.isNull())
        return;
    const QString id = image.getID();
    QMap<QString, int> sizes = m_unorderedImages.value(id);
    // take removes the old count, or gives 0 for a size not yet there: 2 with a change of -1
    // leaves 1, which is put back below.
    const int count = sizes.take(size) + quantityChange;
    if (count > 0) {
        sizes.insert(size, count);
        m_unorderedImages.insert(id, sizes);
    } else {
        m_unorderedImages.remove(id);
    }
    const QString file = m_album.getUnorderedImagesFile();
    if (!file.isNull())
        AlbumFiling::saveUnorderedImages(m_unorderedImages, file);
}

void AlbumOrderBook::saveLabSizeCorrelations() const
{
    // Correlations for the lab and the album share one map; this and saveAlbumSizeCorrelations
    // differ only in the file written.
    AlbumFiling::saveSizeCorrelations(m_sizeCorrelations, m_album.getLabSizeCorrelationsFile());
}

void AlbumOrderBook::saveAlbumSizeCorrelations() const
{
    AlbumFiling::saveSizeCorrelations(m_sizeCorrelations, m_album.getAlbumSizeCorrelationsFile());
}

void AlbumOrderBook::saveNoOrderList() const
{
    AlbumFiling::saveNoOrderList(m_noOrderList);
}

void AlbumOrderBook::resetCorrelations(const std::optional<QMap<QString, QString>> &correlations,
                                       const std::optional<QStringList> &noOrderList)
{
    // An absent argument keeps the present list, whereas an empty one clears it; nothing is
    // written here.
    if (correlations)
        m_sizeCorrelations = *correlations;
    if (noOrderList)
        m_noOrderList = *noOrderList;
}

} // namespace orvella
