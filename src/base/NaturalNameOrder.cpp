/*
 * Orders names by walking both, without their extensions, to the first position where the base-36
 * values differ and deciding there. A result of zero does not mean identical names: "a.png" and
 * "A.jpg" compare equal, as do "a-b" and "a_b", because all other characters share the value -1.
 */
#include "base/NaturalNameOrder.h"

namespace orvella {

namespace {

// "0".."9" are 0..9, letters of either case 10..35, anything else -1.
int base36Value(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    return -1;
}

QStringView digitRunAt(QStringView text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && text.at(end).unicode() >= u'0' && text.at(end).unicode() <= u'9')
        ++end;
    return text.mid(start, end - start);
}

} // namespace

// The view points into name, so it must not outlive that string.
QStringView withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringView(name) : QStringView(name).left(dot);
}

int compareDigitRuns(QStringView a, QStringView b)
{
    // One digit is kept, so "000" becomes "0" rather than an empty run.
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b = b.mid(1);
    // Without leading zeros the longer run is the larger number, so 9 sorts before 10; only runs
    // of equal length need comparing as text.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int byText = a.compare(b);
    return (byText > 0) - (byText < 0);
}

int compareNaturalNames(const QString &a, const QString &b)
{
    const QStringView left = withoutExtension(a);
    const QStringView right = withoutExtension(b);
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int leftValue = base36Value(left.at(i));
        const int rightValue = base36Value(right.at(i));
        if (leftValue == rightValue)
            continue;
        if (leftValue == -1)
            return 1;
        if (rightValue == -1)
            return -1;
        if (leftValue < 10 && rightValue < 10) {
            const int byNumber = compareDigitRuns(digitRunAt(left, i), digitRunAt(right, i));
            if (byNumber != 0)
                return byNumber < 0 ? -1 : 1;
            // The runs differ only in leading zeros, as in "x7" and "x007"; the walk goes on, and
            // here the shorter name comes first.
            continue;
        }
        return leftValue < rightValue ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

} // namespace orvella
