/*
 * Draws one half of a panorama at another size and hands what is done on it to the half it
 * mirrors. State comes from the parent through takeParentState, first in the constructor and again
 * with each updateMe, while drops, drags and removals go back to the parent with their points
 * converted to its pixels. Parent and clone share one mat id but differ in size, so a point must
 * be converted before it crosses over. Once parentGone has set the parent pointer to null, the
 * forwarding methods return without doing anything.
 */
#include "album/AlbumMatPagePanoramaClone.h"

#include "album/AlbumViews.h"
#include "album/BuildAlbum.h"

namespace orvella {

// The scales are parent pixels for one clone pixel: a parent mat 600 wide shown 300 wide gives
// 2.0, so x 40 here is x 80 there. A zero width or height gives 1.0 instead of dividing by zero.
AlbumMatPagePanoramaClone::AlbumMatPagePanoramaClone(AlbumMatPagePanorama &parent, QSize size, QSize offset)
    : AlbumMatPagePanorama(parent.getBuildAlbum(),
                           AlbumMatLayout(),
                           parent.getMatLayoutID(),
                           size,
                           offset,
                           parent.getAlbumDimension(),
                           parent.getBackground(),
                           parent.getSideNumber())
    , m_parent(&parent)
    , m_scaleX(size.width() > 0 ? double(parent.getMatDimension().width()) / size.width() : 1.0)
    , m_scaleY(size.height() > 0 ? double(parent.getMatDimension().height()) / size.height() : 1.0)
{
    m_identity.setMatID(parent.getMatID());
    AlbumSideClone::takeParentState(*this, m_feedback, parent, m_scaleX, m_scaleY);
}

QPoint AlbumMatPagePanoramaClone::getParentPoint(const QPoint &point) const
{
    return QPoint(int(point.x() * m_scaleX), int(point.y() * m_scaleY));
}

QPoint AlbumMatPagePanoramaClone::getPointFromParent(const QPoint &point) const
{
    return QPoint(int(point.x() / m_scaleX), int(point.y() / m_scaleY));
}

void AlbumMatPagePanoramaClone::updateMe(const AlbumMatPage &parent)
{
    // The parent's state is taken over first; the locations it returns are those whose cached
    // picture has to go before the repaint.
    for (const QString &location :
         AlbumSideClone::takeParentState(*this, m_feedback, parent, m_scaleX, m_scaleY))
        clearBImage(location);
    repaintClone();
}

std::shared_ptr<CropSet> AlbumMatPagePanoramaClone::getCloneCropSet(const QString &locationId) const
{
    if (std::shared_ptr<CropSet> crop = getCropSet(locationId))
        return crop;
    const AlbumMatPagePanorama *other = m_parent ? m_parent->getOppositePage() : nullptr;
    return other ? other->getCropSet(locationId) : nullptr;
}

void AlbumMatPagePanoramaClone::repaintClone() const
{
    if (m_repaint)
        m_repaint();
}

void AlbumMatPagePanoramaClone::removeImage(const QPointF &point)
{
    if (m_parent)
        m_parent->removeImage(QPointF(getParentPoint(point.toPoint())));
}

void AlbumMatPagePanoramaClone::setImage(const std::shared_ptr<ImageData> &image, const QPointF &point,
                                         const QString &sourceMatId, const QString &sourceLocationId)
{
    // Drops and drag feedback reach the parent only in the full-screen designer, while removeImage
    // above asks just for a parent.
    if (m_parent && AlbumSideClone::inFullScreenDesigner())
        m_parent->setImage(image, QPointF(getParentPoint(point.toPoint())), sourceMatId, sourceLocationId);
}

void AlbumMatPagePanoramaClone::dragOverNotify(const QPointF &point)
{
    if (m_parent && AlbumSideClone::inFullScreenDesigner())
        m_parent->dragOverNotify(QPointF(getParentPoint(point.toPoint())));
}

void AlbumMatPagePanoramaClone::dragExitNotify()
{
    if (m_parent && AlbumSideClone::inFullScreenDesigner())
        m_parent->dragExitNotify();
}

void AlbumMatPagePanoramaClone::showSelectMat()
{
    if (m_parent)
        m_parent->showSelectMat();
}

void AlbumMatPagePanoramaClone::clearMatLayout()
{
    if (!m_parent)
        return;
    auto *strip = dynamic_cast<BuildAlbum *>(m_parent->getBuildAlbum());
    // The position is read while the parent still stands in the strip, because it is the only way
    // back to the same place after the clearing.
    const int position = strip ? strip->getPagePosition(m_parent) : -1;
    // Clearing turns the panorama back into ordinary sides: the parent may be gone afterwards.
    m_parent->clearMatLayout();
    if (!strip || position < 0 || !AlbumSideClone::inFullScreenDesigner())
        return;
    if (const std::shared_ptr<AlbumMat> page = strip->getAlbumPage(position))
        AlbumViews::get()->showMatFullScreen(*page, true);
}

// Writes nothing and reports success: the clone carries its parent's mat id, and the page is the
// parent's to write.
IoStatus AlbumMatPagePanoramaClone::toXml()
{
    return IoStatus::success();
}

} // namespace orvella
