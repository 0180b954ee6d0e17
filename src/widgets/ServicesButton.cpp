#include "widgets/ServicesBorder.h"

#include "image/CropSet.h"
#include "order/Order.h"

namespace orvella {

QString ServicesBorder::styleSheet(bool present, QSize padding)
{
    const int extra = present ? 0 : 1;
    return QStringLiteral("QPushButton { border: %1px solid %2; padding: %3px %4px; }")
        .arg(present ? 2 : 1)
        .arg(present ? QStringLiteral("#0000ff") : QStringLiteral("#808080"))
        .arg(padding.height() + extra)
        .arg(padding.width() + extra);
}

bool ServicesBorder::servicesPresent(const Order &order, const QString &imageKey, const CropSet *crop)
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
