/*
 * Draws a selectable thumbnail tile and keeps its state only in the check box. Clicks on the tile
 * flip the box, whose toggle signal asks for a repaint, and painting reads the box to choose the
 * fill.
 */
#include "storefront/ui/ImageSelectPanel.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>

namespace orvella {

namespace {

const QColor kHostingTileHighlight(92, 128, 176);
const QColor kHostingTileBorder(150, 150, 150);

} // namespace

ImageSelectPanel::ImageSelectPanel(const QImage &thumbnail, int smallSize, QWidget *parent)
    : QFrame(parent)
    , m_thumbnail(thumbnail)
    , m_cell(smallSize + 10)
    , m_box(new QCheckBox(this))
{
    // With a smallSize of 100 the cell is 110, the tile 137 by 112, and the box starts at x 116.
    setFixedSize(m_cell + 5 + 20 + 2, m_cell + 2);
    m_box->setGeometry(m_cell + 1 + 5, (height() - 20) / 2, 20, 20);
    connect(m_box, &QCheckBox::toggled, this, [this] { update(); });
}

bool ImageSelectPanel::isSelected() const
{
    return m_box->isChecked();
}

void ImageSelectPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // A left click on the box itself is handled there and does not reach this, so it flips once.
    m_box->toggle();
    QFrame::mouseReleaseEvent(event);
}

void ImageSelectPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(outline, 5, 5);
    painter.fillPath(path, isSelected() ? kHostingTileHighlight : palette().window().color());
    painter.setPen(kHostingTileBorder);
    painter.drawPath(path);
    if (m_thumbnail.isNull())
        return;
    // Only larger images are scaled, so a small one keeps its size and is centred.
    const QImage shown
        = m_thumbnail.width() > m_cell || m_thumbnail.height() > m_cell
              ? m_thumbnail.scaled(m_cell, m_cell, Qt::KeepAspectRatio, Qt::SmoothTransformation)
              : m_thumbnail;
    painter.drawImage(QPoint(1 + (m_cell - shown.width()) / 2, 1 + (m_cell - shown.height()) / 2), shown);
}

} // namespace orvella
