#include "widgets/ServicesButton.h"

#include "image/CropSet.h"
#include "order/Order.h"

#include <QPainter>

namespace orvella {

namespace {

// The theme's buttons round their frame's corners by this much; the line follows the frame.
constexpr qreal kServicesButtonCorner = 2.0;

} // namespace

ServicesButton::ServicesButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
}

void ServicesButton::setServicesChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    update();
}

QColor ServicesButton::edgeColor() const
{
    return m_chosen ? QColor(0, 0, 255) : QColor(128, 128, 128);
}

void ServicesButton::paintEvent(QPaintEvent *event)
{
    // The theme paints the face, the text and the focus; the line takes the frame's place.
    QPushButton::paintEvent(event);
    if (isFlat())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = edgeWidth() / 2.0;
    painter.setPen(QPen(edgeColor(), edgeWidth()));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half),
                            kServicesButtonCorner,
                            kServicesButtonCorner);
}

bool ServicesButton::servicesPresent(const Order &order, const QString &imageKey, const CropSet *crop)
{
    if (!order.getLabImageService(imageKey).isEmpty())
        return true;
    if (!crop)
        return false;
    const QString cropId = QString::number(crop->getId());
    const QString cropService = order.getLabImageService(imageKey + cropId);
    return cropService.isNull() ? order.cropSetHasPrintServices(imageKey, cropId) : !cropService.isEmpty();
}

} // namespace orvella
