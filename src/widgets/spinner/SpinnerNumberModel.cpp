/*
 * Holds a number and moves it by the step, within limits that only the two stepping methods
 * consult. Values arrive as numbers, kept in their own type, or as text read in the C locale.
 * Display goes through format(), whose decimals setStepSize derives from the step, so the shown
 * text can be coarser than the stored value.
 */
#include "widgets/spinner/SpinnerNumberModel.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace orvella {
namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// The C locale: no grouping, a point for decimals, whatever the user's locale.
QLocale plainLocale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// A step of 0.05 has the logarithm -1.3, which gives 2 digits after rounding up; a step of 10
// would give -1, which the clamp turns to 0.
int fractionDigitsFor(double step)
{
    if (!(step > 0.0) || !std::isfinite(step))
        return 0;
    // The small allowance keeps steps such as 0.1, whose logarithm is a hair off -1, at 1 digit.
    const double digits = std::ceil(-std::log10(step) - 1e-9);
    return std::clamp(int(digits), 0, 15);
}

} // namespace

int SpinnerNumberModel::NumberCompare::compareTo(const QVariant &value) const
{
    if (!isNumber(value))
        return 0;
    const double v = value.toDouble();
    if (v > m_bound + m_tolerance)
        return 1;
    if (v < m_bound - m_tolerance)
        return -1;
    return 0;
}

SpinnerNumberModel::SpinnerNumberModel(int value, int minimum, int maximum, int stepSize)
{
    // Dividing by 2.0 keeps the half: an int step of 1 gives a tolerance of 0.5, not 0.
    const double tolerance = stepSize / 2.0;
    init(value, NumberCompare(minimum, tolerance), NumberCompare(maximum, tolerance), stepSize);
}

SpinnerNumberModel::SpinnerNumberModel(double value, double minimum, double maximum, double stepSize)
{
    // Half a step absorbs the rounding of repeated additions: with a maximum of 1 and a step of
    // 0.1, a sum a hair above 1 still passes, while 1.1 exceeds 1.05 and is refused.
    const double tolerance = stepSize / 2.0;
    init(value, NumberCompare(minimum, tolerance), NumberCompare(maximum, tolerance), stepSize);
}

SpinnerNumberModel::SpinnerNumberModel(const QVariant &value, const NumberCompare &minimum,
                                       const NumberCompare &maximum, const QVariant &stepSize)
{
    init(value, minimum, maximum, stepSize);
}

void SpinnerNumberModel::init(const QVariant &value, const NumberCompare &minimum, const NumberCompare &maximum,
                              const QVariant &stepSize)
{
    setValue(value);
    setMinimum(minimum);
    setMaximum(maximum);
    setStepSize(stepSize);
}

void SpinnerNumberModel::setStepSize(const QVariant &stepSize)
{
    m_stepSize = stepSize;
    m_fractionDigits = fractionDigitsFor(stepSize.toDouble());
}

bool SpinnerNumberModel::setValue(const QVariant &value)
{
    if (isNumber(value)) {
        m_value = value;
        return true;
    }
    bool ok = false;
    const double number = plainLocale().toDouble(value.toString().trimmed(), &ok);
    // Unfinished input such as a lone minus sign is refused and the stored value stays; the finite
    // check also turns away text that reads as infinity or NaN.
    if (!ok || !std::isfinite(number))
        return false;
    m_value = number;
    return true;
}

QVariant SpinnerNumberModel::getNextValue()
{
    // The sum is a double even for int values. Only the maximum is checked, so with a step of 1 a
    // typed 20 above a maximum of 10 cannot go up but can still come down.
    const QVariant next = m_value.toDouble() + m_stepSize.toDouble();
    if (m_maximum.compareTo(next) != 1)
        m_value = next;
    return m_value;
}

QVariant SpinnerNumberModel::getPreviousValue()
{
    const QVariant previous = m_value.toDouble() - m_stepSize.toDouble();
    if (m_minimum.compareTo(previous) != -1)
        m_value = previous;
    return m_value;
}

QString SpinnerNumberModel::format(double number) const
{
    return plainLocale().toString(number, 'f', m_fractionDigits);
}

QString SpinnerNumberModel::getText() const
{
    return format(m_value.toDouble());
}

int SpinnerNumberModel::getMaximumLength() const
{
    const qsizetype longest = std::max({format(m_minimum.bound()).size(), format(m_maximum.bound()).size(),
                                        format(m_stepSize.toDouble()).size()});
    return int(longest) + 1;
}

} // namespace orvella
