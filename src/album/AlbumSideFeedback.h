#pragma once

#include <QColor>
#include <QString>

namespace orvella {

// The drag feedback of one album page side (AlbumMatPage): the opening under a drag in progress,
// the colour it is filled with (gray, dark gray on a gray side), and whether an image of the side
// is being dragged. The side's drag handlers and its clones read and set it. GUI thread.
class AlbumSideFeedback
{
public:
    const QString &getHighlightLocation() const { return m_highlightLocation; }
    void setHighlightLocation(const QString &locationId) { m_highlightLocation = locationId; }
    QColor getHighlightColor() const { return m_highlightColour; }
    void setHighlightColor(const QColor &colour) { m_highlightColour = colour; }
    bool isBeingDragged() const { return m_beingDragged; }
    void setBeingDragged(bool dragged) { m_beingDragged = dragged; }

private:
    QString m_highlightLocation;
    QColor m_highlightColour;
    bool m_beingDragged = false;
};

} // namespace orvella
