#include "base/NumberText.h"

#include <QRegularExpression>
#include <QtNumeric>

#include <cmath>
#include <limits>

namespace orvella {

namespace {

bool digitsOnly(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    return pattern.match(text).hasMatch();
}

// The read gives a value outside its type as a failure.
template<typename T, typename Read>
std::optional<T> readWhole(const QString &text, NumberText::Whole form, Read read)
{
    if (text.isNull() || (form == NumberText::Whole::DigitsOnly && !digitsOnly(text)))
        return std::nullopt;
    bool ok = false;
    // Trimming also drops the line end that the "$" in digitsOnly lets through, so "12\n" reads as
    // 12 in either form.
    const T value = read(text.trimmed(), &ok);
    return ok ? std::optional<T>(value) : std::nullopt;
}

} // namespace

std::optional<int> NumberText::toInt(const QString &text, Whole form)
{
    return readWhole<int>(text, form, [](const QString &digits, bool *ok) { return digits.toInt(ok, 10); });
}

std::optional<qint64> NumberText::toLong(const QString &text, Whole form)
{
    return readWhole<qint64>(
        text, form, [](const QString &digits, bool *ok) { return digits.toLongLong(ok, 10); });
}

std::optional<double> NumberText::toDouble(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Qt parses "inf" and "nan" successfully, so ok alone would let them pass.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<float> NumberText::toFloat(const QString &text)
{
    const std::optional<double> value = toDouble(text);
    // Checked before the cast, since converting a double beyond float's range is undefined; "1e39"
    // gives none.
    if (!value || std::fabs(*value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<double> NumberText::toDoubleWithinInt(const QString &text)
{
    const std::optional<double> value = toDouble(text);
    // The fraction is kept: "8.5" gives 8.5, while "3e9" gives none.
    return value && truncatedToInt(*value) ? value : std::nullopt;
}

std::optional<int> NumberText::truncatedToInt(double value)
{
    // The bounds are exact doubles: every value strictly between them truncates into int.
    constexpr double below = double(std::numeric_limits<int>::min()) - 1.0;
    constexpr double above = double(std::numeric_limits<int>::max()) + 1.0;
    // Written as a negated test so that NaN, which fails both comparisons, is refused.
    // 2147483647.9 gives 2147483647, and 2147483648.0 gives none.
    if (!(value > below && value < above))
        return std::nullopt;
    return static_cast<int>(value);
}

int NumberText::clampedToInt(double value)
{
    // NaN has to be caught first, as it would otherwise reach the last line and come out as the
    // lowest int.
    if (std::isnan(value))
        return 0;
    if (const std::optional<int> truncated = truncatedToInt(value))
        return *truncated;
    return value > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

std::optional<qint64> NumberText::timesWithin(qint64 value, qint64 factor)
{
    qint64 product = 0;
    // qMulOverflow returns true when the product does not fit, and product is then not used.
    if (qMulOverflow(value, factor, &product))
        return std::nullopt;
    return product;
}

bool NumberText::isTrue(const QString &text)
{
    // The text is not trimmed, so " true" is false.
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString NumberText::forInputString(const QString &text)
{
    return QStringLiteral("For input string: \"%1\"").arg(text);
}

} // namespace orvella
