/*
 * Asks the views for their size on each call, so a zoom is seen at once, and falls back to the
 * stored size without them.
 */
#include "canvas/DesignerCanvasContainer.h"

#include "canvas/DesignerViews.h"
#include "canvas/DesignerWindowLink.h"

namespace orvella {

DesignerCanvasContainer::DesignerCanvasContainer(const DesignerWindowLink &link, const QSize &viewSize)
    : m_link(link)
    , m_viewSize(viewSize)
{}

QSize DesignerCanvasContainer::getContainerSize() const
{
    return m_link.getViews() ? m_link.getViews()->getContainerSize() : m_viewSize;
}

} // namespace orvella
