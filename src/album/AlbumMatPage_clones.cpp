/*
 * Makes a side's full-screen clone and keeps the registered one in step with the side. The setters
 * change the side's own state first and call updateClone last, since the clone reads that state
 * from the side it is handed. Without a registered clone the update does nothing.
 */
#include "album/AlbumMatPage.h"

#include "album/AlbumMatPageCloneFullScreen.h"
#include "album/AlbumViews.h"

// A side's registered clone and what it is told.

namespace orvella {

std::shared_ptr<FullScreenClone> AlbumMatPage::createClone(QSize size, QSize offset, bool registered)
{
    auto clone = std::make_shared<AlbumMatPageCloneFullScreen>(*this, size, offset + getMatOffset());
    // The clone is registered before updateClone, which finds it through the link. An unregistered
    // clone gets no updates from here.
    if (registered) {
        m_cloneLink.registerClone(clone);
        updateClone();
    }
    return clone;
}

void AlbumMatPage::updateClone()
{
    if (const std::shared_ptr<FullScreenClone> clone = m_cloneLink.getRegisteredClone())
        clone->updateMe(*this);
}

void AlbumMatPage::tellClonesSetBackground(const QColor &colour)
{
    setBackground(colour);
    setHighlightColor();
    updateClone();
}

void AlbumMatPage::setClonesBeingDragged(bool dragged)
{
    m_feedback.setBeingDragged(dragged);
    updateClone();
}

void AlbumMatPage::setClonesStrHighlightLayoutID(const QString &locationId)
{
    m_feedback.setHighlightLocation(locationId);
    updateClone();
}

void AlbumMatPage::nullClonesStrHighlightLayoutID()
{
    m_feedback.setHighlightLocation(QString());
    updateClone();
}

void AlbumMatPage::clearCloneBImages(const QString &locationId)
{
    if (const std::shared_ptr<FullScreenClone> clone = m_cloneLink.getRegisteredClone())
        clone->clearBImage(locationId);
}

} // namespace orvella
