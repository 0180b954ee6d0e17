#include "album/AlbumMatPage.h"

#include "image/ImageData.h"

// Placing images in openings. Filled in by the placing work; until then nothing is placed.

namespace orvella {

void AlbumMatPage::resetMatLayout(const AlbumMatLayout &, const QString &, const std::shared_ptr<ImageData> &) {}

void AlbumMatPage::clearMatLayout() {}

void AlbumMatPage::setImageList(const AlbumPlacing::ImageList &, const QPointF &) {}

void AlbumMatPage::setAlbumImageDropped(const std::shared_ptr<ImageData> &, const QPointF &, const QString &,
                                        const QString &)
{}

void AlbumMatPage::setImage(const std::shared_ptr<ImageData> &, const QPointF &, const QString &, const QString &) {}

void AlbumMatPage::addImage(const std::shared_ptr<ImageData> &, const QString &, bool) {}

void AlbumMatPage::processImageFromOtherMat(const std::shared_ptr<ImageData> &, const QString &, const QString &,
                                            const QString &)
{}

void AlbumMatPage::moveImageData(const AlbumPlacing::MoveValues &) {}

void AlbumMatPage::swapImageData(const AlbumPlacing::SwapValues &) {}

void AlbumMatPage::replaceMatImages(const AlbumPlacing::ReplaceValues &) {}

void AlbumMatPage::removeImage(const QPointF &) {}

void AlbumMatPage::removeImage(const QString &, bool, std::optional<QPointF>) {}

std::shared_ptr<ImageData> AlbumMatPage::removeImageData(const QString &)
{
    return nullptr;
}

void AlbumMatPage::removeAllImages(bool) {}

void AlbumMatPage::removeAllOrders() {}

void AlbumMatPage::removeCropSet(const QString &, const std::shared_ptr<ImageData> &) {}

void AlbumMatPage::removeAllCropSets() {}

bool AlbumMatPage::checkImageResolution(const CropSet *, const ImageSize *, QSize, const ImageData &) const
{
    return true;
}

void AlbumMatPage::updateOrderQty(const std::shared_ptr<ImageData> &, int, const QString &) {}

void AlbumMatPage::updateOrderQty(const std::shared_ptr<ImageData> &, const QString &, int, const QString &) {}

void AlbumMatPage::updateAllImagesInTheEditOrder() {}

} // namespace orvella
