/*
 * Holds a flat list of shared images and serves their names to a view row by row. Changes go
 * through setImages and removeImage, which announce them to attached views; the lookups then turn
 * an image into its row and back. No entry is null, because setImages strips them.
 */
#include "lighttable/ImageCompareListModel.h"

#include "image/ImageData.h"

#include <algorithm>

namespace orvella {

ImageCompareListModel::ImageCompareListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

void ImageCompareListModel::setImages(ImageList images)
{
    // A group's list may hold empty places; the selector lists images only.
    images.erase(std::remove(images.begin(), images.end(), nullptr), images.end());
    beginResetModel();
    m_images = std::move(images);
    endResetModel();
}

// Compares pointers, not contents, and gives the first row when an image is listed twice.
int ImageCompareListModel::indexOf(const ImagePtr &image) const
{
    const auto found = std::find(m_images.begin(), m_images.end(), image);
    return found == m_images.end() || !image ? -1 : int(found - m_images.begin());
}

void ImageCompareListModel::removeImage(const ImagePtr &image)
{
    // Rows go one at a time, each announced on its own, as copies need not be adjacent: taking A
    // from A, B, A removes row 0, then row 1, and leaves B. The argument must not refer into the
    // list itself, because erasing shifts the entries.
    for (int row = indexOf(image); row >= 0; row = indexOf(image)) {
        beginRemoveRows(QModelIndex(), row, row);
        m_images.erase(m_images.begin() + row);
        endRemoveRows();
    }
}

ImageCompareListModel::ImagePtr ImageCompareListModel::imageAt(int row) const
{
    // The sign is tested first, since a negative row cast to size_t would become a huge number.
    return row >= 0 && std::size_t(row) < m_images.size() ? m_images[std::size_t(row)] : nullptr;
}

int ImageCompareListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_images.size());
}

QVariant ImageCompareListModel::data(const QModelIndex &index, int role) const
{
    const ImagePtr image = imageAt(index.row());
    if (!image || index.parent().isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return image->getName();
    return {};
}

} // namespace orvella
