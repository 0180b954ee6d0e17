#pragma once

#include <QMargins>
#include <QScrollArea>

namespace orvella {

// A scrolling area around a view that images are dragged over; the view scrolls it when a drag
// nears its edges (the view knows its own margin). The autoscroll insets, reported to whoever
// asks where dragging scrolls, start at zero. GUI thread.
class ImageDragAutoScrollPane : public QScrollArea
{
    Q_OBJECT

public:
    ImageDragAutoScrollPane(QWidget *view, Qt::ScrollBarPolicy vertical, Qt::ScrollBarPolicy horizontal,
                            QWidget *parent = nullptr);

    QMargins getAutoscrollInsets() const { return m_autoscrollInsets; }
    void setAutoscrollInsets(const QMargins &insets) { m_autoscrollInsets = insets; }

private:
    QMargins m_autoscrollInsets;
};

} // namespace orvella
