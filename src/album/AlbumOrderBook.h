#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace orvella {

class BuildAlbum;
class CropSet;
class ImageData;
class ImageSize;

// The bookkeeping that books every image placed into an open album (BuildAlbum) into the project's
// current order: the lab's print sizes by name (and by inverse name for ordering), the album's
// and the lab's size correlations, the print sizes remembered per opening, the do-not-order list,
// the images placed without an order and the placed copies of each image. It finds the print size
// of an opening and books or unbooks a placement at it; the lists are read when the album opens
// and written as they change (AlbumFiling).
//
// Used by the strip's thread: the GUI thread with a window, the reading worker without one; the
// image editor is told on the GUI thread.
class AlbumOrderBook
{
public:
    explicit AlbumOrderBook(BuildAlbum &album);

    // Takes the lab's sizes and reads the album's lists (the strip's files must be known).
    void load();
    void setupStringOrderSizes();

    QString getOrderSize(const QString &albumSize,
                         const QString &matId,
                         const QString &locationId,
                         const QString &imageId,
                         bool skipDuplicateTest) const;
    QString getUncorrelatedOrderSize(const QString &matId, const QString &locationId) const;
    void addUnCorrelatedOrder(const QString &orderSize, const QString &locationId, const QString &matId);
    void removeUnCorrelatedOrder(const QString &locationId, const QString &matId);
    const QMap<QString, QString> &getUnCorrelatedOrders() const { return m_uncorrelatedOrders; }

    void updateOrderQty(const std::shared_ptr<ImageData> &image,
                        const QString &orderSize,
                        int quantityChange,
                        const QString &matId,
                        const QString &locationId,
                        const std::shared_ptr<CropSet> &crop,
                        const QString &albumSize);
    void updateOrderQty(const std::shared_ptr<ImageData> &image,
                        const std::shared_ptr<CropSet> &crop,
                        const std::shared_ptr<ImageSize> &size,
                        int quantityChange);

    void updateImagesInAlbum(const std::shared_ptr<ImageData> &image, int quantityChange);
    void updateImagesInAlbum(const QString &imageId) { m_imagesInAlbum.append(imageId); }
    void removeImage(const QString &imageId) { m_imagesInAlbum.removeOne(imageId); }
    // One entry per placed copy of an image id.
    const QStringList &getImagesInAlbum() const { return m_imagesInAlbum; }
    void setImagesNotInAlbum();

    void updateUnorderedImages(const ImageData &image, const QString &size, int quantityChange);
    const QMap<QString, QMap<QString, int>> &getUnOrderedImages() const { return m_unorderedImages; }

    const QMap<QString, std::shared_ptr<ImageSize>> &getAvailableSizes() const { return m_labSizes; }
    // The lab's sizes by their names and by their inverse names.
    const QMap<QString, std::shared_ptr<ImageSize>> &getOrderSizes() const { return m_orderSizes; }
    const QMap<QString, QString> &getLabSizeCorrelations() const { return m_sizeCorrelations; }
    const QStringList &getNoOrderList() const { return m_noOrderList; }
    void saveLabSizeCorrelations() const;
    void saveAlbumSizeCorrelations() const;
    void saveNoOrderList() const;
    void resetCorrelations(const std::optional<QMap<QString, QString>> &correlations,
                           const std::optional<QStringList> &noOrderList);

private:
    void bookSize(const std::shared_ptr<ImageData> &image,
                  const std::shared_ptr<CropSet> &crop,
                  const QString &sizeText,
                  int quantityChange);
    void saveUncorrelatedOrders() const;

    BuildAlbum &m_album;
    QMap<QString, std::shared_ptr<ImageSize>> m_labSizes;
    QMap<QString, std::shared_ptr<ImageSize>> m_orderSizes;
    QMap<QString, QString> m_sizeCorrelations;
    QMap<QString, QString> m_uncorrelatedOrders;
    QStringList m_noOrderList;
    QMap<QString, QMap<QString, int>> m_unorderedImages;
    QStringList m_imagesInAlbum;
};

} // namespace orvella
