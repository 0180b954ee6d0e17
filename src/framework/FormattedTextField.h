#pragma once

#include <QLineEdit>
#include <QLocale>
#include <QVariant>

namespace orvella {

// A single-line field that shows a value through a format: a plain number, a currency amount or a
// date. The value is committed when Enter is pressed or the field loses the focus; text the format
// cannot read is replaced by the last committed value. GUI thread only.
class FormattedTextField : public QLineEdit
{
    Q_OBJECT

public:
    enum class Format { Number, Currency, ShortDate, LongDate };

    FormattedTextField(Format format, const QLocale &locale, QWidget *parent = nullptr);

    Format format() const { return m_format; }
    QLocale formatLocale() const { return m_locale; }

    // A number (double) for the number and currency formats, a QDate for the dates; a value of
    // another type, or null, empties the field.
    void setValue(const QVariant &value);
    // The last committed value; null before the first.
    QVariant value() const { return m_value; }

    // The text the format makes of a value, and the value it reads from a text (null when none).
    QString formatValue(const QVariant &value) const;
    QVariant parseText(const QString &text) const;

private:
    void commitText();

    Format m_format;
    QLocale m_locale;
    QVariant m_value;
};

} // namespace orvella
