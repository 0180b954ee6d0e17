#pragma once

#include <QMargins>
#include <QScrollArea>

class QPoint;

namespace orvella {

// A scrolling area around a view that images are dragged over. While a drag nears an edge of the
// visible part, the view hands the drag's point to autoscroll and the area scrolls toward that
// edge. The view sets its margin; it starts at zero. GUI thread.
class ImageDragAutoScrollPane : public QScrollArea
{
    Q_OBJECT

public:
    ImageDragAutoScrollPane(QWidget *view,
                            Qt::ScrollBarPolicy vertical,
                            Qt::ScrollBarPolicy horizontal,
                            QWidget *parent = nullptr);

    int getAutoscrollMargin() const { return m_margin; }
    void setAutoscrollMargin(int margin) { m_margin = margin; }
    // The visible part's distances to the view's edges, each plus the margin; zero margins
    // without a view.
    QMargins getAutoscrollInsets() const;
    // The point is in the view's pixels. Within the margin of the visible part's top or bottom
    // edge the view moves by half of what is left of the margin, within that of the left or right
    // edge by the whole margin; never past the view's ends.
    void autoscroll(const QPoint &point);

private:
    // The visible part in the view's pixels.
    QRect visibleRect() const;

    int m_margin = 0;
};

} // namespace orvella
