/*
 * Passes order sizes, quantities and correlations through to m_orders, so changes and getters work
 * on the same object. Little is worked out here: turning a size round, building file paths and
 * refreshing the image editor's crop sets. The open methods read through AlbumFiling and return
 * the result without putting it into m_orders, whereas the save methods leave the writing to
 * m_orders.
 */
#include "album/BuildAlbum.h"

#include "album/AlbumFiling.h"
#include "album/AlbumViews.h"
#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/settings/DataHome.h"

// The album-to-order bookkeeping is the order book's; the strip answers for it.

namespace orvella {

// ---- Finding the print size ------------------------------------------------------------------

QString BuildAlbum::getSizeInverse(const QString &size)
{
    // Splits at the first lowercase x and swaps the two parts, so "8x10" becomes "10x8". Text
    // without one gives a null string, which callers must expect.
    const qsizetype x = size.indexOf(QLatin1Char('x'));
    if (x < 0)
        return QString();
    return size.mid(x + 1) + QLatin1Char('x') + size.left(x);
}

QString BuildAlbum::getOrderSize(const QString &albumSize, const QString &matId, const QString &locationId)
{
    // Asks without an image: the id is a null string and the duplicate test is skipped.
    return m_orders.getOrderSize(albumSize, matId, locationId, QString(), true);
}

QString BuildAlbum::getOrderSize(const QString &albumSize,
                                 const QString &matId,
                                 const QString &locationId,
                                 const QString &imageId,
                                 bool skipDuplicateTest) const
{
    return m_orders.getOrderSize(albumSize, matId, locationId, imageId, skipDuplicateTest);
}

QString BuildAlbum::getUncorrelatedOrderSize(const QString &matId, const QString &locationId) const
{
    return m_orders.getUncorrelatedOrderSize(matId, locationId);
}

// The order here is size, location, mat, while getUncorrelatedOrderSize takes the mat first. All
// are QStrings, so swapped arguments would still compile.
void BuildAlbum::addUnCorrelatedOrder(const QString &orderSize,
                                      const QString &locationId,
                                      const QString &matId)
{
    m_orders.addUnCorrelatedOrder(orderSize, locationId, matId);
}

void BuildAlbum::removeUnCorrelatedOrder(const QString &locationId, const QString &matId)
{
    m_orders.removeUnCorrelatedOrder(locationId, matId);
}

// Hands out a reference, not a copy; copy the map before adding or removing orders while looping
// over it.
const QMap<QString, QString> &BuildAlbum::getUnCorrelatedOrders() const
{
    return m_orders.getUnCorrelatedOrders();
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
    m_orders.updateOrderQty(image, orderSize, quantityChange, matId, locationId, crop, albumSize);
}

void BuildAlbum::updateOrderQty(const std::shared_ptr<ImageData> &image,
                                const std::shared_ptr<CropSet> &crop,
                                const std::shared_ptr<ImageSize> &size,
                                int quantityChange)
{
    m_orders.updateOrderQty(image, crop, size, quantityChange);
}

// ---- Images in the album ---------------------------------------------------------------------

void BuildAlbum::updateImagesInAlbum(const std::shared_ptr<ImageData> &image, int quantityChange)
{
    m_orders.updateImagesInAlbum(image, quantityChange);
}

void BuildAlbum::updateImagesInAlbum(const QString &imageId)
{
    m_orders.updateImagesInAlbum(imageId);
}

void BuildAlbum::removeImage(const QString &imageId)
{
    m_orders.removeImage(imageId);
}

void BuildAlbum::setImagesNotInAlbum()
{
    m_orders.setImagesNotInAlbum();
}

void BuildAlbum::updateUnorderedImages(const ImageData &image, const QString &size, int quantityChange)
{
    m_orders.updateUnorderedImages(image, size, quantityChange);
}

const QMap<QString, QMap<QString, int>> &BuildAlbum::getUnOrderedImages() const
{
    return m_orders.getUnOrderedImages();
}

void BuildAlbum::updateImageEditorCropSets(const std::shared_ptr<ImageData> &image)
{
    updateImageEditorCropSets(image, nullptr);
}

void BuildAlbum::updateImageEditorCropSets(const std::shared_ptr<ImageData> &image,
                                           const std::shared_ptr<CropSet> &crop)
{
    // Compares pointers, not contents: another ImageData object for the same picture does not
    // count as the one in the editor.
    if (!isOrderCheck() || !image || AppState::getEditorImage() != image)
        return;
    // The lambda captures both shared pointers by value, so image and crop stay alive until it has
    // run. The views are looked up inside it because they may be gone, or not yet there, at that
    // moment. A null crop, as the one-argument overload sends, is passed on as it is.
    UiUtils::invokeLater([image, crop] {
        if (AlbumViews *views = AlbumViews::get())
            views->updateImageEditorCropSets(image, crop);
    });
}

// ---- Sizes, correlations and lists -----------------------------------------------------------

void BuildAlbum::setupStringOrderSizes()
{
    m_orders.setupStringOrderSizes();
}

const QMap<QString, std::shared_ptr<ImageSize>> &BuildAlbum::getAvailableSizes() const
{
    return m_orders.getAvailableSizes();
}

const QMap<QString, QString> &BuildAlbum::getLabSizeCorrelations() const
{
    return m_orders.getLabSizeCorrelations();
}

QMap<QString, QString> BuildAlbum::openLabSizeCorrelations() const
{
    // Reads the file on every call; getLabSizeCorrelations() gives the map m_orders holds instead.
    return AlbumFiling::openSizeCorrelations(getLabSizeCorrelationsFile());
}

void BuildAlbum::saveLabSizeCorrelations() const
{
    m_orders.saveLabSizeCorrelations();
}

QString BuildAlbum::getLabSizeCorrelationsFile()
{
    // Does not depend on the open album, unlike getAlbumSizeCorrelationsFile(), which builds its
    // path from the album folder.
    return DataHome::getLabAlbumSizeCorrelationsFile();
}

QMap<QString, QString> BuildAlbum::openAlbumSizeCorrelations() const
{
    return AlbumFiling::openSizeCorrelations(getAlbumSizeCorrelationsFile());
}

void BuildAlbum::saveAlbumSizeCorrelations() const
{
    m_orders.saveAlbumSizeCorrelations();
}

QString BuildAlbum::getAlbumSizeCorrelationsFile() const
{
    const QString folder = m_pages.folder().getAlbumFolder();
    // A null folder must give a null path; appending to it would yield "/SizeCorrelations" at the
    // file system root.
    return folder.isNull() ? QString() : folder + QStringLiteral("/SizeCorrelations");
}

QStringList BuildAlbum::openNoOrderList() const
{
    return AlbumFiling::openNoOrderList();
}

void BuildAlbum::saveNoOrderList() const
{
    m_orders.saveNoOrderList();
}

// Each argument can be left out on its own; std::nullopt is distinct from an empty map or list,
// and that difference reaches m_orders intact.
void BuildAlbum::resetCorrelations(const std::optional<QMap<QString, QString>> &correlations,
                                   const std::optional<QStringList> &noOrderList)
{
    m_orders.resetCorrelations(correlations, noOrderList);
}

QString BuildAlbum::getUnCorrelatedOrderFile() const
{
    const QString folder = m_pages.folder().getAlbumFolder();
    return folder.isNull() ? QString() : folder + QStringLiteral("/UncorrelatedOrders.uo");
}

QString BuildAlbum::getUnorderedImagesFile() const
{
    // This path hangs on the project folder, not the album folder. A null or empty folder gives a
    // null path, while "/home/p" gives "/home/p/UnorderedImages".
    const QString &project = m_pages.folder().getProjectFolder();
    return project.isEmpty() ? QString() : project + QStringLiteral("/UnorderedImages");
}

} // namespace orvella
