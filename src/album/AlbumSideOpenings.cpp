/*
 * Looks up the opening of a side that holds a given image.
 */
#include "album/AlbumSideOpenings.h"

namespace orvella {

QString AlbumSideOpenings::lastLocationOf(const std::shared_ptr<ImageData> &image) const
{
    // Overwritten on each match: keys descend, so the last one kept is lowest.
    QString found;
    for (const auto &[location, placed] : m_images) {
        if (placed == image)
            found = location;
    }
    return found;
}

} // namespace orvella
