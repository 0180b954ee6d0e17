/*
 * Offers small stateless text helpers, each of which works on its argument alone and returns a new
 * value.
 */
#include "base/PlainText.h"

namespace orvella {

QString trimBlanksAndControls(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= u' ')
        ++start;
    while (end > start && text.at(end - 1).unicode() <= u' ')
        --end;
    // For text of blanks alone start has reached end, so the length is 0 and the result is empty.
    return text.mid(start, end - start);
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    // For example, c gives 2 + 10 = 12.
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString orEmpty(const QString &text)
{
    return text.isNull() ? QString("") : text;
}

QString escapeMnemonics(const QString &text)
{
    // Works on a copy: "A & B" becomes "A && B".
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace orvella
