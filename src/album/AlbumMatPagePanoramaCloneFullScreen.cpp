/*
 * Adds the picture cache to a panorama half's clone, for painting and for dropping stale pictures
 * in both halves.
 */
#include "album/AlbumMatPagePanoramaCloneFullScreen.h"

namespace orvella {

AlbumMatPagePanoramaCloneFullScreen::AlbumMatPagePanoramaCloneFullScreen(AlbumMatPagePanorama &parent, QSize size,
                                                                         QSize offset)
    : AlbumMatPagePanoramaClone(parent, size, offset)
{}

void AlbumMatPagePanoramaCloneFullScreen::clearBImage(const QString &locationId)
{
    opClearBImage(locationId);
    const AlbumMatPagePanorama *parent = getParentPanorama();
    const AlbumMatPagePanorama *other = parent ? parent->getOppositePage() : nullptr;
    const std::shared_ptr<FullScreenClone> partner = other ? other->getRegisteredClone() : nullptr;
    // The partner's opClearBImage is called, not its clearBImage, which would come back to this
    // clone and go round without end. A partner of another type, or none, is skipped.
    if (auto *half = dynamic_cast<AlbumMatPagePanoramaCloneFullScreen *>(partner.get()); half && half != this)
        half->opClearBImage(locationId);
}

void AlbumMatPagePanoramaCloneFullScreen::paintMat(QPainter &painter)
{
    AlbumSideClone::paint(painter, *this, m_cache, m_printing, m_showNames);
}

} // namespace orvella
