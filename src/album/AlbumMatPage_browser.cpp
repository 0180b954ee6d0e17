/*
 * Opens the mat choice for a side, provided that its strip answers isOrderCheck with true.
 */
#include "album/AlbumMatPage.h"

#include "album/AlbumViews.h"

namespace orvella {

void AlbumMatPage::showSelectMat()
{
    AlbumViews *views = AlbumViews::get();
    if (!views || !m_identity.getBuildAlbum() || !m_identity.getBuildAlbum()->isOrderCheck())
        return;
    views->showSelectMat(*this);
}

} // namespace orvella
