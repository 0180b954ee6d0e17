/*
 * Makes an item's label once from its value and registers that label as the item's text form with
 * Qt's meta-type system.
 */
#include "preferences/QualityPercentage.h"

namespace orvella {

QualityPercentage::QualityPercentage(double value)
    : m_value(value)
    , m_label(QString::number(static_cast<int>(value * 100)) + QLatin1Char('%'))
{}

void QualityPercentage::registerTextForm()
{
    // A static initialiser runs once, so later calls do not register again.
    static const bool registered
        = QMetaType::registerConverter<QualityPercentage, QString>(&QualityPercentage::toString);
    Q_UNUSED(registered);
}

} // namespace orvella
