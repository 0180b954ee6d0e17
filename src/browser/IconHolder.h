#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace orvella {

// A 16 x 16 pixel panel holding at most one image, drawn centred over its background colour
// (cut off where it is larger). GUI thread.
class IconHolder : public QWidget
{
public:
    explicit IconHolder(const QColor &background, QWidget *parent = nullptr);

    // A null image empties the holder.
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

    QSize sizeHint() const override { return QSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QImage m_image;
};

} // namespace orvella
