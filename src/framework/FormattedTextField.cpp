/*
 * Turns values into locale text and back for an edit field, keeping the last good value beside the
 * text. Both setValue and commitText pass through formatValue, so the field shows the format's own
 * spelling. When editing finishes, commitText parses the text, keeps the old value if that fails,
 * and writes the result back.
 */
#include "framework/FormattedTextField.h"

#include <QDate>

#include <cmath>

namespace orvella {
namespace {

// The plain number format: digit groups and at most three decimals, rounded half to even.
constexpr int kMaximumDecimals = 3;

QString numberText(const QLocale &locale, double value)
{
    // With the default rounding mode ties go to the even digit: 0.0625 scales to 62.5 and gives
    // 0.062, while 0.1875 scales to 187.5 and gives 0.188.
    const double scaled = std::nearbyint(value * 1000.0) / 1000.0;
    QString text = locale.toString(scaled, 'f', kMaximumDecimals);
    const QString point = locale.decimalPoint();
    // Zeros are cut only behind a decimal point, so 1.500 becomes 1.5 and 100.000 becomes 100, not
    // 1. The point itself goes when nothing follows it.
    if (text.contains(point)) {
        while (text.endsWith(locale.zeroDigit()))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

} // namespace

FormattedTextField::FormattedTextField(Format format, const QLocale &locale, QWidget *parent)
    : QLineEdit(parent)
    , m_format(format)
    , m_locale(locale)
{
    connect(this, &QLineEdit::editingFinished, this, &FormattedTextField::commitText);
}

QString FormattedTextField::formatValue(const QVariant &value) const
{
    switch (m_format) {
    case Format::Number:
        return value.canConvert<double>() && value.typeId() != QMetaType::QDate
                   ? numberText(m_locale, value.toDouble())
                   : QString("");
    case Format::Currency:
        return value.canConvert<double>() && value.typeId() != QMetaType::QDate
                   ? m_locale.toCurrencyString(value.toDouble())
                   : QString("");
    case Format::ShortDate:
    case Format::LongDate:
        if (value.typeId() != QMetaType::QDate)
            return QString("");
        return m_locale.toString(value.toDate(),
                                 m_format == Format::ShortDate ? QLocale::ShortFormat : QLocale::LongFormat);
    }
    return QString("");
}

QVariant FormattedTextField::parseText(const QString &text) const
{
    bool ok = false;
    switch (m_format) {
    case Format::Number: {
        const double number = m_locale.toDouble(text.trimmed(), &ok);
        return ok ? QVariant(number) : QVariant();
    }
    case Format::Currency: {
        QString digits = text.trimmed();
        // The sign is read before the marks are stripped. In a US locale "($12.50)" is noted as
        // negative, shrinks to "12.50" and comes back as -12.5.
        const bool negative = digits.startsWith(m_locale.negativeSign())
                              || (digits.startsWith(u'(') && digits.endsWith(u')'));
        digits.remove(m_locale.currencySymbol());
        digits.remove(u'(');
        digits.remove(u')');
        digits.remove(m_locale.negativeSign());
        const double number = m_locale.toDouble(digits.trimmed(), &ok);
        return ok ? QVariant(negative ? -number : number) : QVariant();
    }
    case Format::ShortDate:
    case Format::LongDate: {
        const QDate date = m_locale.toDate(
            text.trimmed(), m_format == Format::ShortDate ? QLocale::ShortFormat : QLocale::LongFormat);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    }
    return QVariant();
}

void FormattedTextField::setValue(const QVariant &value)
{
    const QString text = formatValue(value);
    // A value the format cannot show is stored as null, so value() and the empty field agree.
    m_value = text.isEmpty() ? QVariant() : value;
    setText(text);
}

void FormattedTextField::commitText()
{
    const QVariant parsed = parseText(text());
    if (parsed.isValid())
        m_value = parsed;
    // Also tidies accepted input: "1.50" in an English number field becomes "1.5". Setting text
    // from code does not emit editingFinished, so this does not call itself again.
    setText(formatValue(m_value));
}

} // namespace orvella
