#include "album/AlbumMatPage.h"

// Drag feedback on a side: the opening a drop would land in, or the blue of a drop that would
// switch the side to a default mat.

namespace orvella {

namespace {

const QColor kDefaultMatDropColour(Qt::blue);

} // namespace

void AlbumMatPage::dragOverNotify(const QPointF &point)
{
    const QString location = overShape(point);
    if (!location.isNull()) {
        const bool changed = location != m_highlightLocation || m_backgroundBeforeFeedback;
        m_highlightLocation = location;
        if (m_backgroundBeforeFeedback) {
            setBackground(*m_backgroundBeforeFeedback);
            m_backgroundBeforeFeedback.reset();
        }
        if (changed)
            repaint();
        return;
    }
    if (m_beingDragged)
        return;
    bool changed = false;
    const bool full = !hasOpenings() || m_images.size() == std::size_t(getOpeningShapes().size());
    if (full && !m_backgroundBeforeFeedback && getDefaultMat()) {
        m_backgroundBeforeFeedback = getBackground();
        setBackground(kDefaultMatDropColour);
        changed = true;
    }
    if (!m_highlightLocation.isNull()) {
        m_highlightLocation = QString();
        changed = true;
    }
    if (changed)
        repaint();
}

void AlbumMatPage::dragExitNotify()
{
    m_highlightLocation = QString();
    if (m_backgroundBeforeFeedback) {
        setBackground(*m_backgroundBeforeFeedback);
        m_backgroundBeforeFeedback.reset();
    }
    repaint();
}

void AlbumMatPage::dragDropEnd()
{
    m_highlightLocation = QString();
    m_beingDragged = false;
    repaint();
}

} // namespace orvella
