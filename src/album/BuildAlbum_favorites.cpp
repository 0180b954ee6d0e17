/*
 * Loads mat favorites through AlbumFiling, falling back to an empty list, and saves m_matFavorites
 * only while isOrderCheck() holds.
 */
#include "album/BuildAlbum.h"

#include "album/AlbumFiling.h"

namespace orvella {

QStringList BuildAlbum::loadMatFavorites() const
{
    return AlbumFiling::openMatFavorites(getMatFavoritesFile()).value_or(QStringList());
}

void BuildAlbum::saveMatFavorites() const
{
    if (!isOrderCheck())
        return;
    AlbumFiling::saveMatFavorites(m_matFavorites, getMatFavoritesFile());
}

} // namespace orvella
