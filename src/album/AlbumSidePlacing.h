#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orvella {

class AlbumMatPage;
class BuildAlbum;
class CropSet;
class ImageData;
class ImageSize;

// The steps that placing images into an album page side (AlbumMatPage) shares between its drops,
// moves, swaps and re-lays: the side's open album and its hold on the side, the lab size of an
// order size, the services booked on a crop mask kept across a new crop mask, filling an opening
// from a template crop, asking for an opening's print size and emptying an opening of an image
// never booked there. Works through the side's own operations. GUI thread, or the reading worker
// of a strip without a window.
class AlbumSidePlacing
{
public:
    AlbumSidePlacing() = delete;

    // What a re-lay keeps of an image's old crop mask: a copy and the services booked on it.
    struct KeptCrop
    {
        std::shared_ptr<CropSet> crop;
        QString labImageService;
        QString printLevelServices;
    };

    // The open album of the side; null for a side of another strip.
    static BuildAlbum *album(const AlbumMatPage &side);
    // The side as the album holds it, for the questions that resume a placement later.
    static std::weak_ptr<AlbumMatPage> weakSelf(const AlbumMatPage &side);
    // The lab's size for the order size, or its inverse; null for none.
    static std::shared_ptr<ImageSize> labSizeFor(const AlbumMatPage &side, const QString &orderSize);
    // The services booked on the opening's crop mask, and the same again under a new crop mask.
    static KeptCrop keepServices(const AlbumMatPage &side, const ImageData &image, const CropSet &crop);
    static void restoreServices(const AlbumMatPage &side,
                                const ImageData &image,
                                const CropSet &crop,
                                const KeptCrop &kept,
                                const ImageSize *labSize);
    // Fills the opening with the image cut by a copy of the template (a move or a swap).
    static std::shared_ptr<CropSet> placeWithTemplate(AlbumMatPage &side,
                                                      const QString &locationId,
                                                      const std::shared_ptr<ImageData> &image,
                                                      const CropSet *templateCrop,
                                                      const KeptCrop &services,
                                                      const ImageSize *labSize,
                                                      bool setToMinimum);
    // Asks which print size the opening's album size is ordered as, resuming with resume.
    static void askOrderSize(const AlbumMatPage &side,
                             const QString &locationId,
                             const std::shared_ptr<ImageData> &image,
                             const QString &action,
                             std::function<void()> resume,
                             std::function<void()> cancel = {});
    // The openings a re-lay offers images to, in the layout's order.
    static QStringList relayLocations(const AlbumMatPage &side);
    // Listens to the crop mask when the strip checks the order; a strip without a window only
    // reads.
    static void listenTo(AlbumMatPage &side, CropSet &crop);
    // Empties the opening of an image that was never booked there.
    static void dropUnbookedImage(AlbumMatPage &side, const QString &locationId);
};

} // namespace orvella
