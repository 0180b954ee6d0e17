/*
 * Shows during a drag what a drop would do. Over an opening the highlight is set and a blue
 * background taken back; elsewhere the highlight goes and a full side with a default mat turns
 * blue.
 */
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
        // Compared before the two are changed below, so moving about within one opening causes no
        // repaint.
        const bool changed = location != m_feedback.getHighlightLocation() || m_backgroundBeforeFeedback;
        m_feedback.setHighlightLocation(location);
        if (m_backgroundBeforeFeedback) {
            setBackground(*m_backgroundBeforeFeedback);
            m_backgroundBeforeFeedback.reset();
        }
        if (changed)
            repaint();
        return;
    }
    if (m_feedback.isBeingDragged())
        return;
    bool changed = false;
    // A side without openings counts as full; one with four openings and three images does not.
    const bool full
        = !hasOpenings() || m_openings.getImageTable().size() == std::size_t(getOpeningShapes().size());
    // The background is saved once: a second save while the side is blue would keep blue as the
    // colour to restore.
    if (full && !m_backgroundBeforeFeedback && getDefaultMat()) {
        m_backgroundBeforeFeedback = getBackground();
        setBackground(kDefaultMatDropColour);
        changed = true;
    }
    if (!m_feedback.getHighlightLocation().isNull()) {
        m_feedback.setHighlightLocation(QString());
        changed = true;
    }
    if (changed)
        repaint();
}

void AlbumMatPage::dragExitNotify()
{
    m_feedback.setHighlightLocation(QString());
    if (m_backgroundBeforeFeedback) {
        setBackground(*m_backgroundBeforeFeedback);
        m_backgroundBeforeFeedback.reset();
    }
    repaint();
}

void AlbumMatPage::dragDropEnd()
{
    m_feedback.setHighlightLocation(QString());
    m_feedback.setBeingDragged(false);
    repaint();
}

} // namespace orvella
