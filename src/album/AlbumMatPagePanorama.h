#pragma once

#include "album/AlbumMatPage.h"
#include "album/AlbumSideKind.h"

#include <QImage>
#include <QMap>

#include <memory>

namespace orvella {

// One half of a panorama: a two-page mat laid out across a whole spread, shown half by half by
// two linked sides. Both halves hold the same images under the same location ids, cut by the same
// crop masks; each computes its image rectangles in its own pixels and writes its own page file,
// naming the other half's mat id. The first half (side number 1) is read from its page file and
// makes the second half itself; the first half owns it then. Threads as AlbumMatPage.
class AlbumMatPagePanorama : public AlbumMatPage, private AlbumSideKind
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

    // The first half leads: the second hands placements, removals and re-lays to it, and the
    // first applies them to both halves and books each print once, under its own mat id.
    AlbumMatPage &leadingSide() override;
    void addImage(const std::shared_ptr<ImageData> &image, const QString &locationId,
                  bool skipDuplicateCheck = false) override;
    using AlbumMatPage::removeImage;
    void removeImage(const QString &locationId, bool save = true,
                     std::optional<QPointF> point = std::nullopt) override;
    // Out of both halves, unbooked; the first half's crop mask stays for its caller to drop.
    std::shared_ptr<ImageData> removeImageData(const QString &locationId) override;
    // The other half forgets its images first; the crop masks both shared are then kept or dropped
    // by the ordinary re-lay, which fills both halves.
    void replaceMatImages(const AlbumPlacing::ReplaceValues &values) override;
    // Another two-page mat re-lays both halves; any other layout (or none) has the strip turn the
    // panorama back into ordinary sides.
    void resetMatLayout(const AlbumMatLayout &matLayout, const QString &layoutId,
                        const std::shared_ptr<ImageData> &image = nullptr) override;
    void moveImageData(const AlbumPlacing::MoveValues &values) override;
    void swapImageData(const AlbumPlacing::SwapValues &values) override;
    // Drag feedback shows on both halves.
    void dragOverNotify(const QPointF &point) override;
    void dragExitNotify() override;
    void dragDropEnd() override;

    IoStatus toXml() override;
    std::shared_ptr<FullScreenClone> createClone(QSize size, QSize offset, bool registered = false) override;
    // A panorama half is shown alone whatever the mode: its spread is the panorama.
    void showMatFullScreen(int mode) override;

protected:
    // A panorama half keeps no information label.
    bool keepsStripLabel() const override { return false; }
    QImage getOpeningPicture(const QString &locationId, ImageData &image, const CropSet *crop) override;

private:
    // The other half shows this half's highlight and background.
    void mirrorFeedback();
    // The other half's entry of the opening: its crop-mask id and its listening.
    void forgetOppositeCrop(const QString &locationId);

    int m_sideNumber;
    AlbumMatPagePanorama *m_opposite = nullptr; // not owned
    std::unique_ptr<AlbumMatPagePanorama> m_ownedOpposite;
    QMap<QString, QImage> m_displayRasters;
};

} // namespace orvella
