/*
 * Draws the clone through AlbumSideClone::paint, handing it this object's own picture cache and
 * its printing and names switches.
 */
#include "album/AlbumMatPageCloneFullScreen.h"

namespace orvella {

AlbumMatPageCloneFullScreen::AlbumMatPageCloneFullScreen(AlbumMatPage &parent, QSize size, QSize offset)
    : AlbumMatPageClone(parent, size, offset)
{}

void AlbumMatPageCloneFullScreen::paintMat(QPainter &painter)
{
    AlbumSideClone::paint(painter, *this, m_cache, m_printing, m_showNames);
}

} // namespace orvella
