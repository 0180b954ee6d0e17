#include "album/BuildAlbum.h"

#include "album/AlbumMatPage.h"
#include "image/CropSet.h"
#include "image/ImageData.h"

#include <functional>

// Whole-album removals: an image or a crop mask leaves every opening of every side.

namespace orvella {

namespace {

// Empties the side's openings that the test picks, unbooking each, and writes the side once;
// false when the page file could not be written.
bool removeFromSide(BuildAlbum &album, AlbumMatPage &side, const std::function<bool(const QString &)> &picks)
{
    QStringList locations;
    for (const auto &[location, image] : side.getImageTable()) {
        if (picks(location))
            locations.append(location);
    }
    if (locations.isEmpty())
        return true;
    for (const QString &location : locations)
        side.removeImage(location, false);
    album.display().repaintPage(side);
    return side.savePage().ok();
}

} // namespace

bool BuildAlbum::removeImageFromAlbum(const std::shared_ptr<ImageData> &image)
{
    if (!image)
        return true;
    bool written = true;
    for (const std::shared_ptr<AlbumMat> &page : getMatList()) {
        if (auto *side = dynamic_cast<AlbumMatPage *>(page.get())) {
            written
                = removeFromSide(*this,
                                 *side,
                                 [side, &image](const QString &location) {
                                     const auto placed = side->getImageTable().find(location);
                                     return placed != side->getImageTable().end() && placed->second == image;
                                 })
                  && written;
        }
    }
    return written;
}

void BuildAlbum::removeCropSetFromAlbum(const CropSet &crop)
{
    const qint64 id = crop.getId();
    for (const std::shared_ptr<AlbumMat> &page : getMatList()) {
        if (auto *side = dynamic_cast<AlbumMatPage *>(page.get()))
            removeFromSide(*this, *side, [side, id](const QString &location) {
                return side->getCropSetTable().value(location, -1) == id;
            });
    }
}

void BuildAlbum::clearAllPages()
{
    for (const std::shared_ptr<AlbumMat> &page : getMatList()) {
        if (auto *side = dynamic_cast<AlbumMatPage *>(page.get()))
            side->clearMatLayout();
    }
}

} // namespace orvella
