#include "album/BuildAlbum.h"

#include "album/AlbumFiling.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumViews.h"
#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/settings/DataHome.h"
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

// ---- Finding the print size ------------------------------------------------------------------

QString BuildAlbum::getSizeInverse(const QString &size)
{
    const qsizetype x = size.indexOf(QLatin1Char('x'));
    if (x < 0)
        return QString();
    return size.mid(x + 1) + QLatin1Char('x') + size.left(x);
}

QString BuildAlbum::getOrderSize(const QString &albumSize, const QString &matId, const QString &locationId)
{
    return getOrderSize(albumSize, matId, locationId, QString(), true);
}

QString BuildAlbum::getOrderSize(const QString &albumSize,
                                 const QString &matId,
                                 const QString &locationId,
                                 const QString &imageId,
                                 bool skipDuplicateTest) const
{
    if (!imageId.isNull() && !skipDuplicateTest && m_imagesInAlbum.contains(imageId))
        return alreadyInAlbum();
    const QString inverse = getSizeInverse(albumSize);
    if (m_labSizes.contains(albumSize) || (!inverse.isNull() && m_labSizes.contains(inverse)))
        return albumSize;
    const QString key = openingKey(matId, locationId);
    if (m_uncorrelatedOrders.contains(key))
        return m_uncorrelatedOrders.value(key);
    if (m_sizeCorrelations.contains(albumSize))
        return m_sizeCorrelations.value(albumSize);
    if (!inverse.isNull() && m_sizeCorrelations.contains(inverse))
        return getSizeInverse(m_sizeCorrelations.value(inverse));
    if (m_noOrderList.contains(albumSize) || (!inverse.isNull() && m_noOrderList.contains(inverse)))
        return albumSize;
    return QString();
}

QString BuildAlbum::getUncorrelatedOrderSize(const QString &matId, const QString &locationId) const
{
    return m_uncorrelatedOrders.value(openingKey(matId, locationId));
}

void BuildAlbum::addUnCorrelatedOrder(const QString &orderSize,
                                      const QString &locationId,
                                      const QString &matId)
{
    m_uncorrelatedOrders.insert(openingKey(matId, locationId), orderSize);
    saveUncorrelatedOrders();
}

void BuildAlbum::removeUnCorrelatedOrder(const QString &locationId, const QString &matId)
{
    m_uncorrelatedOrders.remove(openingKey(matId, locationId));
    saveUncorrelatedOrders();
}

void BuildAlbum::saveUncorrelatedOrders() const
{
    const QString file = getUnCorrelatedOrderFile();
    if (!file.isNull())
        AlbumFiling::saveUnCorrelatedOrders(m_uncorrelatedOrders, file);
}

// ---- Booking ---------------------------------------------------------------------------------

void BuildAlbum::updateOrderQty(const std::shared_ptr<ImageData> &image,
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
    if (m_uncorrelatedOrders.contains(key)) {
        const QString stored = m_uncorrelatedOrders.value(key);
        if (quantityChange < 0)
            removeUnCorrelatedOrder(locationId, matId);
        if (stored.isEmpty())
            updateUnorderedImages(*image, orderSize, quantityChange);
        else
            bookSize(image, crop, stored, quantityChange);
        return;
    }
    const QString inverse = getSizeInverse(albumSize);
    if (m_sizeCorrelations.contains(albumSize)
        || (!inverse.isNull() && m_sizeCorrelations.contains(inverse))) {
        addUnCorrelatedOrder(orderSize, locationId, matId);
        if (orderSize.isEmpty())
            updateUnorderedImages(*image, orderSize, quantityChange);
        else
            bookSize(image, crop, orderSize, quantityChange);
        return;
    }
    const QString orderInverse = getSizeInverse(orderSize);
    if (m_noOrderList.contains(orderSize)) {
        updateUnorderedImages(*image, orderSize, quantityChange);
        return;
    }
    if (!orderInverse.isNull() && m_noOrderList.contains(orderInverse)) {
        updateUnorderedImages(*image, orderInverse, quantityChange);
        return;
    }
    if (!orderSize.isNull())
        bookSize(image, crop, orderSize, quantityChange);
}

void BuildAlbum::bookSize(const std::shared_ptr<ImageData> &image,
                          const std::shared_ptr<CropSet> &crop,
                          const QString &sizeText,
                          int quantityChange)
{
    // A size the lab does not sell books nothing.
    if (const std::shared_ptr<ImageSize> size = m_orderSizes.value(sizeText))
        updateOrderQty(image, crop, size, quantityChange);
}

void BuildAlbum::updateOrderQty(const std::shared_ptr<ImageData> &image,
                                const std::shared_ptr<CropSet> &crop,
                                const std::shared_ptr<ImageSize> &size,
                                int quantityChange)
{
    Order *order = getOrder();
    if (!image || !crop || !size || !order)
        return;
    const int quantity = size->getOrderMultiple() * quantityChange + order->getQty(*image, *crop, *size);
    if (quantity > 0)
        order->updateQty(image, crop, size, quantity);
    else
        order->removeCropsOrders(*image, *crop);
}

// ---- Images in the album ---------------------------------------------------------------------

void BuildAlbum::updateImagesInAlbum(const std::shared_ptr<ImageData> &image, int quantityChange)
{
    if (!image)
        return;
    const QString id = image->getID();
    if (quantityChange > 0) {
        m_imagesInAlbum.append(id);
        return;
    }
    m_imagesInAlbum.removeOne(id);
    if (m_withWindow && !m_imagesInAlbum.contains(id)) {
        image->setInAlbum(false);
        repaintImageViews();
    }
}

void BuildAlbum::updateImagesInAlbum(const QString &imageId)
{
    m_imagesInAlbum.append(imageId);
}

void BuildAlbum::removeImage(const QString &imageId)
{
    m_imagesInAlbum.removeOne(imageId);
}

void BuildAlbum::setImagesNotInAlbum()
{
    if (!m_withWindow)
        return;
    for (const std::shared_ptr<AlbumMat> &page : getPages())
        if (const auto *side = dynamic_cast<const AlbumMatPage *>(page.get()))
            for (const auto &[location, image] : side->getImageTable())
                if (image)
                    image->setInAlbum(false);
    repaintImageViews();
}

void BuildAlbum::updateUnorderedImages(const ImageData &image, const QString &size, int quantityChange)
{
    if (size.isNull())
        return;
    const QString id = image.getID();
    QMap<QString, int> sizes = m_unorderedImages.value(id);
    const int count = sizes.take(size) + quantityChange;
    if (count > 0) {
        sizes.insert(size, count);
        m_unorderedImages.insert(id, sizes);
    } else {
        m_unorderedImages.remove(id);
    }
    const QString file = getUnorderedImagesFile();
    if (!file.isNull())
        AlbumFiling::saveUnorderedImages(m_unorderedImages, file);
}

void BuildAlbum::updateImageEditorCropSets(const std::shared_ptr<ImageData> &image)
{
    updateImageEditorCropSets(image, nullptr);
}

void BuildAlbum::updateImageEditorCropSets(const std::shared_ptr<ImageData> &image,
                                           const std::shared_ptr<CropSet> &crop)
{
    if (!m_withWindow || !image || AppState::getEditorImage() != image)
        return;
    UiUtils::invokeLater([image, crop] {
        if (AlbumViews *views = AlbumViews::get())
            views->updateImageEditorCropSets(image, crop);
    });
}

// ---- Sizes, correlations and lists -----------------------------------------------------------

void BuildAlbum::setupStringOrderSizes()
{
    m_orderSizes.clear();
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    if (!lab)
        return;
    for (const std::shared_ptr<ImageSize> &size : lab->getAvailableSizes()) {
        const QString name = size->getZeroPrecisionName();
        m_orderSizes.insert(name, size);
        m_orderSizes.insert(getSizeInverse(name), size);
    }
}

QMap<QString, QString> BuildAlbum::openLabSizeCorrelations() const
{
    return AlbumFiling::openSizeCorrelations(getLabSizeCorrelationsFile());
}

void BuildAlbum::saveLabSizeCorrelations() const
{
    AlbumFiling::saveSizeCorrelations(m_sizeCorrelations, getLabSizeCorrelationsFile());
}

QString BuildAlbum::getLabSizeCorrelationsFile()
{
    return DataHome::getLabAlbumSizeCorrelationsFile();
}

QMap<QString, QString> BuildAlbum::openAlbumSizeCorrelations() const
{
    return AlbumFiling::openSizeCorrelations(getAlbumSizeCorrelationsFile());
}

void BuildAlbum::saveAlbumSizeCorrelations() const
{
    AlbumFiling::saveSizeCorrelations(m_sizeCorrelations, getAlbumSizeCorrelationsFile());
}

QString BuildAlbum::getAlbumSizeCorrelationsFile() const
{
    const QString folder = getAlbumFolder();
    return folder.isNull() ? QString() : folder + QStringLiteral("/SizeCorrelations");
}

QStringList BuildAlbum::openNoOrderList() const
{
    return AlbumFiling::openNoOrderList();
}

void BuildAlbum::saveNoOrderList() const
{
    AlbumFiling::saveNoOrderList(m_noOrderList);
}

void BuildAlbum::resetCorrelations(const std::optional<QMap<QString, QString>> &correlations,
                                   const std::optional<QStringList> &noOrderList)
{
    if (correlations)
        m_sizeCorrelations = *correlations;
    if (noOrderList)
        m_noOrderList = *noOrderList;
}

QString BuildAlbum::getUnCorrelatedOrderFile() const
{
    const QString folder = getAlbumFolder();
    return folder.isNull() ? QString() : folder + QStringLiteral("/UncorrelatedOrders.uo");
}

QString BuildAlbum::getUnorderedImagesFile() const
{
    return m_projectFolder.isEmpty() ? QString() : m_projectFolder + QStringLiteral("/UnorderedImages");
}

} // namespace orvella
