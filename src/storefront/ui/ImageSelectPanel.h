#pragma once

#include <QFrame>
#include <QImage>

class QCheckBox;

namespace orvella {

// A tile of the panorama selection: the image's thumbnail beside a check box that a click
// anywhere on the tile flips; a ticked tile is highlighted.
class ImageSelectPanel : public QFrame
{
public:
    ImageSelectPanel(const QImage &thumbnail, int smallSize, QWidget *parent = nullptr);
    bool isSelected() const;
    QCheckBox *checkBox() const { return m_box; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_thumbnail;
    int m_cell;
    QCheckBox *m_box; // child
};

} // namespace orvella
