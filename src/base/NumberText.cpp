#include "base/NumberText.h"

#include <QRegularExpression>

namespace orvella {

namespace {

bool digitsOnly(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    return pattern.match(text).hasMatch();
}

} // namespace

std::optional<int> NumberText::toInt(const QString &text, Whole form)
{
    if (text.isNull() || (form == Whole::DigitsOnly && !digitsOnly(text)))
        return std::nullopt;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<qint64> NumberText::toLong(const QString &text, Whole form)
{
    if (text.isNull() || (form == Whole::DigitsOnly && !digitsOnly(text)))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> NumberText::toDouble(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool NumberText::isTrue(const QString &text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString NumberText::forInputString(const QString &text)
{
    return QStringLiteral("For input string: \"%1\"").arg(text);
}

} // namespace orvella
