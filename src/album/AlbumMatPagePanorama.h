#pragma once

#include "album/AlbumMatPage.h"

#include <QImage>
#include <QMap>

#include <memory>

namespace orvella {

// One half of a panorama: a two-page mat laid out across a whole spread, shown half by half by
// two linked sides. Both halves hold the same images under the same location ids, cut by the same
// crop masks; each computes its image rectangles in its own pixels and writes its own page file,
// naming the other half's mat id. The first half (side number 1) is read from its page file and
// makes the second half itself; the first half owns it then. Threads as AlbumMatPage.
class AlbumMatPagePanorama : public AlbumMatPage
{
public:
    // The first half read from its page file; it makes the second half (getOwnedOppositePage).
    AlbumMatPagePanorama(AlbumStrip *strip, const QString &matId, const AlbumMatLayout &matLayout,
                         QSize thumbSize, QSize offset, QSize albumSize, const PageRecord &pageRecord,
                         const QColor &background, int sideNumber);
    // A new empty half; the strip links two of them with setOppositePage.
    AlbumMatPagePanorama(AlbumStrip *strip, const AlbumMatLayout &matLayout, const QString &layoutId,
                         QSize thumbSize, QSize offset, QSize albumSize, const QColor &background,
                         int sideNumber);
    ~AlbumMatPagePanorama() override;

    int getSideNumber() const { return m_sideNumber; }
    AlbumMatPagePanorama *getOppositePage() const { return m_opposite; }
    // Not owned.
    void setOppositePage(AlbumMatPagePanorama *opposite) { m_opposite = opposite; }
    // The second half this first half made while it was read; the caller takes it over.
    std::unique_ptr<AlbumMatPagePanorama> takeOwnedOppositePage() { return std::move(m_ownedOpposite); }

    // Into both halves.
    void addImageData(const QString &locationId, const std::shared_ptr<ImageData> &image) override;
    // Into this half only: the entry, its fit and its display raster.
    void addPanoImageData(const QString &locationId, const std::shared_ptr<ImageData> &image);
    // Out of this half only.
    void removePanoImageData(const QString &locationId);
    // Adopts the other half's crop mask for the opening when it has one.
    std::shared_ptr<CropSet> createCropSet(ImageData &image, const QString &locationId) override;
    // The low-resolution picture scaled once to the image rectangle, where the cropped thumbnail
    // would be too small.
    void setUpPanImage(const QString &locationId);
    const QMap<QString, QImage> &getDisplayRasters() const { return m_displayRasters; }

    // A panorama shows its images but takes no drop until the strip can re-pair its halves.
    void setImageList(const AlbumPlacing::ImageList &, const QPointF &) override {}
    void setImage(const std::shared_ptr<ImageData> &, const QPointF &, const QString &, const QString &) override {}

    IoStatus toXml() override;
    std::unique_ptr<AlbumMatPageCloneFullScreen> createClone(QSize size, QSize offset) const override;

protected:
    // A panorama half keeps no information label.
    void updateStripLabel() override {}
    QImage getOpeningPicture(const QString &locationId, ImageData &image, const CropSet *crop) override;

private:
    int m_sideNumber;
    AlbumMatPagePanorama *m_opposite = nullptr; // not owned
    std::unique_ptr<AlbumMatPagePanorama> m_ownedOpposite;
    QMap<QString, QImage> m_displayRasters;
};

} // namespace orvella
