#pragma once

#include <QSize>

namespace orvella {

class DesignerWindowLink;

// The space a designer's canvas may take, in pixels: what its views offer at the current zoom,
// or, for a designer without views, the view size it was made with or given since. A canvas fits
// itself into it when it is sized.
//
// Threads: as its designer; with views, their answer may be asked from the image areas' scale jobs.
class DesignerCanvasContainer
{
public:
    DesignerCanvasContainer(const DesignerWindowLink &link, const QSize &viewSize);

    QSize getContainerSize() const;
    // The view size used while there are no views.
    void setContainerRect(int width, int height) { m_viewSize = QSize(width, height); }

private:
    const DesignerWindowLink &m_link;
    QSize m_viewSize;
};

} // namespace orvella
