/*
 * Paints one small image centred on a plain background, repainting whenever the image is set.
 */
#include "browser/IconHolder.h"

#include <QPainter>

namespace orvella {

IconHolder::IconHolder(const QColor &background, QWidget *parent)
    : QWidget(parent)
    , m_background(background)
{
    setFixedSize(16, 16);
}

void IconHolder::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void IconHolder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // A 10 pixel wide image starts at (16 - 10) / 2 = 3; a 20 pixel one at -2, losing both edges.
    if (!m_image.isNull())
        painter.drawImage(QPoint((width() - m_image.width()) / 2, (height() - m_image.height()) / 2),
                          m_image);
}

} // namespace orvella
