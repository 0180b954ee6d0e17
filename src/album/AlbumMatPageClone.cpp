/*
 * Draws a parent side at another size and maps points between the two. State flows one way:
 * takeParentState copies it from the parent at construction and again at each updateMe, which then
 * asks the view to repaint. Input flows the other way: a point is scaled to the parent, the parent
 * makes the change, and the clone shows it once updateMe runs. The scales are fixed at
 * construction.
 */
#include "album/AlbumMatPageClone.h"

#include "album/AlbumOpeningPicture.h"

namespace orvella {

AlbumMatPageClone::AlbumMatPageClone(AlbumMatPage &parent, QSize size, QSize offset)
    : AlbumMatPage(static_cast<AlbumSideKind *>(this),
                   parent.getBuildAlbum(),
                   AlbumMatLayout(),
                   parent.getMatLayoutID(),
                   size,
                   offset,
                   parent.getAlbumDimension(),
                   parent.getBackground())
    , m_parent(&parent)
    , m_scaleX(size.width() > 0 ? double(parent.getMatDimension().width()) / size.width() : 1.0)
    , m_scaleY(size.height() > 0 ? double(parent.getMatDimension().height()) / size.height() : 1.0)
{
    m_identity.setMatID(parent.getMatID());
    // The returned locations can be ignored here, as no picture has been cached yet.
    AlbumSideClone::takeParentState(*this, m_feedback, parent, m_scaleX, m_scaleY);
}

QImage AlbumMatPageClone::getOpeningPicture(const QString &, ImageData &image, const CropSet *crop)
{
    return AlbumOpeningPicture::thumbnailPicture(image, crop);
}

// A parent 600 wide and a clone 400 wide give a scale of 1.5, so x 101 maps to 151. Both
// directions cut towards zero, so 151 comes back as 100, not 101.
QPoint AlbumMatPageClone::getParentPoint(const QPoint &point) const
{
    return QPoint(int(point.x() * m_scaleX), int(point.y() * m_scaleY));
}

QPoint AlbumMatPageClone::getPointFromParent(const QPoint &point) const
{
    return QPoint(int(point.x() / m_scaleX), int(point.y() / m_scaleY));
}

void AlbumMatPageClone::updateMe(const AlbumMatPage &parent)
{
    // The pictures of the returned locations must go before the repaint, or a cached old one would
    // be drawn again.
    for (const QString &location :
         AlbumSideClone::takeParentState(*this, m_feedback, parent, m_scaleX, m_scaleY))
        clearBImage(location);
    repaintClone();
}

std::shared_ptr<CropSet> AlbumMatPageClone::getCloneCropSet(const QString &locationId) const
{
    return getCropSet(locationId);
}

void AlbumMatPageClone::repaintClone() const
{
    if (m_repaint)
        m_repaint();
}

void AlbumMatPageClone::removeImage(const QPointF &point)
{
    if (m_parent)
        m_parent->removeImage(QPointF(getParentPoint(point.toPoint())));
}

void AlbumMatPageClone::setImage(const std::shared_ptr<ImageData> &image, const QPointF &point,
                                 const QString &sourceMatId, const QString &sourceLocationId)
{
    if (m_parent && AlbumSideClone::inFullScreenDesigner())
        m_parent->setImage(image, QPointF(getParentPoint(point.toPoint())), sourceMatId, sourceLocationId);
}

void AlbumMatPageClone::dragOverNotify(const QPointF &point)
{
    if (m_parent && AlbumSideClone::inFullScreenDesigner())
        m_parent->dragOverNotify(QPointF(getParentPoint(point.toPoint())));
}

void AlbumMatPageClone::dragExitNotify()
{
    if (m_parent && AlbumSideClone::inFullScreenDesigner())
        m_parent->dragExitNotify();
}

void AlbumMatPageClone::showSelectMat()
{
    if (m_parent)
        m_parent->showSelectMat();
}

void AlbumMatPageClone::clearMatLayout()
{
    if (m_parent)
        m_parent->clearMatLayout();
}

IoStatus AlbumMatPageClone::toXml()
{
    return IoStatus::success();
}

} // namespace orvella
