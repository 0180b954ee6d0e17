/*
 * Supplies fixed choice lists, orders image names, splits text, reads hexadecimal colours and
 * rounds numbers, keeping no state between calls. A name comparison cuts off both extensions,
 * splits what is left into digits, middle and digits, and lets the first part that differs decide.
 * The month and weekday look-ups index the public lists, so a change to the order or the heading
 * of a list also changes what they return. Splitting a text first counts its delimiters and then
 * repeats the same search, so the two functions must go on stepping alike.
 */
#include "base/SystemUtils.h"

#include "base/Console.h"
#include "base/settings/PhotographerAccount.h"
#include "base/NaturalNameOrder.h"
#include "base/PlainText.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace orvella {

namespace {

// Reduces a comparison result of any size to -1, 0 or 1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

// QChar::isDigit would also accept the digits of other scripts; here those count as part of the
// middle.
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// What the pattern "(\d*)(.*?)(\d*)" matched against the whole name yields: the longest leading
// run of digits, then the shortest middle that leaves only digits after it.
struct NameParts
{
    // The three views point into the name that was split and own no characters, so they are valid
    // only while that name's text lives. Joined in order they give the whole name back.
    QStringView leadingNumber;
    QStringView middle;
    QStringView trailingNumber;
};

// Scans from both ends: "12abc34" gives "12", "abc" and "34". Digits enclosed by other characters
// stay in the middle, so "a1b2" gives no leading number, "a1b" and "2".
NameParts splitName(QStringView name)
{
    qsizetype middleStart = 0;
    while (middleStart < name.size() && isAsciiDigit(name.at(middleStart)))
        ++middleStart;
    // Stopping at middleStart keeps a digit from being counted twice: "123" is all leading number,
    // with an empty middle and no trailing number.
    qsizetype trailingStart = name.size();
    while (trailingStart > middleStart && isAsciiDigit(name.at(trailingStart - 1)))
        --trailingStart;
    return {
        name.left(middleStart), name.mid(middleStart, trailingStart - middleStart), name.mid(trailingStart)};
}

// A missing run of digits comes after a present one.
int compareNumberRuns(QStringView a, QStringView b)
{
    // Exactly one of the runs is missing here, so "7.jpg" comes before "a.jpg", and "img2.jpg"
    // before "img.jpg".
    if (a.isEmpty() != b.isEmpty())
        return a.isEmpty() ? 1 : -1;
    return compareDigitRuns(a, b);
}

} // namespace

// For "img2.jpg" and "img10.jpg" there is no leading number and the middle "img" is shared, so 2
// against 10 decides and "img2.jpg" comes first. Names that differ only in the extension compare
// as 0, so std::sort may leave them in either order.
int SystemUtils::CompareStrings::compare(const QString &a, const QString &b) const
{
    const QStringView left = withoutExtension(a);
    const QStringView right = withoutExtension(b);
    const NameParts leftParts = splitName(left);
    const NameParts rightParts = splitName(right);

    if (const int byNumber = compareNumberRuns(leftParts.leadingNumber, rightParts.leadingNumber))
        return byNumber;
    if (leftParts.middle != rightParts.middle)
        return sign(leftParts.middle.compare(rightParts.middle));
    if (const int byNumber = compareNumberRuns(leftParts.trailingNumber, rightParts.trailingNumber))
        return byNumber;
    // The parts are equal by now, so only leading zeros can still differ; comparing the characters
    // gives such names a fixed order instead of a tie.
    return sign(left.compare(right));
}

int SystemUtils::CompareStrings::compare1(const QString &a, const QString &b)
{
    return compareNaturalNames(a, b);
}

QStringList SystemUtils::getMonthsOfYear()
{
    // The heading at index 0 makes the index equal to the month number, which getMonthDescription
    // relies on.
    return {QStringLiteral("Month"),
            QStringLiteral("January"),
            QStringLiteral("February"),
            QStringLiteral("March"),
            QStringLiteral("April"),
            QStringLiteral("May"),
            QStringLiteral("June"),
            QStringLiteral("July"),
            QStringLiteral("August"),
            QStringLiteral("September"),
            QStringLiteral("October"),
            QStringLiteral("November"),
            QStringLiteral("December")};
}

QStringList SystemUtils::getNumberDaysInMonth()
{
    // With the heading at index 0, each day stands at the index of its own number.
    QStringList days{QStringLiteral("Day")};
    for (int day = 1; day <= 31; ++day)
        days.append(QString::number(day));
    return days;
}

QStringList SystemUtils::getDaysOfWeek()
{
    // There is no heading here, unlike the month and day lists, so getWeekDayDescription has to
    // subtract 1.
    return {QStringLiteral("Sunday"),
            QStringLiteral("Monday"),
            QStringLiteral("Tuesday"),
            QStringLiteral("Wednesday"),
            QStringLiteral("Thursday"),
            QStringLiteral("Friday"),
            QStringLiteral("Saturday")};
}

QStringList SystemUtils::getStateAbbreviations()
{
    // Sorting by the codes themselves would change the order: AL (Alabama) stands before AK
    // (Alaska), and DC follows DE as District of Columbia.
    return {QStringLiteral("AL"), QStringLiteral("AK"), QStringLiteral("AZ"), QStringLiteral("AR"),
            QStringLiteral("CA"), QStringLiteral("CO"), QStringLiteral("CT"), QStringLiteral("DE"),
            QStringLiteral("DC"), QStringLiteral("FL"), QStringLiteral("GA"), QStringLiteral("HI"),
            QStringLiteral("ID"), QStringLiteral("IL"), QStringLiteral("IN"), QStringLiteral("IA"),
            QStringLiteral("KS"), QStringLiteral("KY"), QStringLiteral("LA"), QStringLiteral("ME"),
            QStringLiteral("MD"), QStringLiteral("MA"), QStringLiteral("MI"), QStringLiteral("MN"),
            QStringLiteral("MS"), QStringLiteral("MO"), QStringLiteral("MT"), QStringLiteral("NE"),
            QStringLiteral("NV"), QStringLiteral("NH"), QStringLiteral("NJ"), QStringLiteral("NM"),
            QStringLiteral("NY"), QStringLiteral("NC"), QStringLiteral("ND"), QStringLiteral("OH"),
            QStringLiteral("OK"), QStringLiteral("OR"), QStringLiteral("PA"), QStringLiteral("RI"),
            QStringLiteral("SC"), QStringLiteral("SD"), QStringLiteral("TN"), QStringLiteral("TX"),
            QStringLiteral("UT"), QStringLiteral("VT"), QStringLiteral("VA"), QStringLiteral("WA"),
            QStringLiteral("WV"), QStringLiteral("WI"), QStringLiteral("WY")};
}

QStringList SystemUtils::getDefaultWindowsFonts()
{
    // The account is asked on every call and no earlier answer is kept. This longer list includes
    // the Java logical font names, such as "Dialog" and "SansSerif", which the general list lacks.
    if (PhotographerAccount::isBrantlowPhotographer()) {
        return {QStringLiteral("Arial"),
                QStringLiteral("Arial Black"),
                QStringLiteral("Arial Narrow"),
                QStringLiteral("Book Antiqua"),
                QStringLiteral("Bookman Old Style"),
                QStringLiteral("Century Gothic"),
                QStringLiteral("Comic Sans MS"),
                QStringLiteral("Courier New"),
                QStringLiteral("Dialog"),
                QStringLiteral("DialogInput"),
                QStringLiteral("Garamond"),
                QStringLiteral("Georgia"),
                QStringLiteral("Haettenschweiler"),
                QStringLiteral("Impact"),
                QStringLiteral("Lucida Bright"),
                QStringLiteral("Lucida Console"),
                QStringLiteral("Lucida Sans"),
                QStringLiteral("Lucida Sans Typewriter"),
                QStringLiteral("Lucida Sans Unicode"),
                QStringLiteral("Marlett"),
                QStringLiteral("Monospaced"),
                QStringLiteral("Monotype Corsiva"),
                QStringLiteral("OpenSymbol"),
                QStringLiteral("Palatino Linotype"),
                QStringLiteral("QuickType"),
                QStringLiteral("QuickType Condensed"),
                QStringLiteral("QuickType Mono"),
                QStringLiteral("QuickType Pi"),
                QStringLiteral("SansSerif"),
                QStringLiteral("Serif"),
                QStringLiteral("Symbol"),
                QStringLiteral("Tahoma"),
                QStringLiteral("Times New Roman"),
                QStringLiteral("Trebuchet MS"),
                QStringLiteral("Verdana"),
                QStringLiteral("Webdings"),
                QStringLiteral("Wingdings"),
                QStringLiteral("Wingdings 2"),
                QStringLiteral("Wingdings 3")};
    }
    // "Thoma Bold" is spelled so in the list users have always been offered.
    return {QStringLiteral("Arial"),
            QStringLiteral("Arial Black"),
            QStringLiteral("Comic Sans MS"),
            QStringLiteral("Courier"),
            QStringLiteral("Courier New"),
            QStringLiteral("Georgia"),
            QStringLiteral("Impact"),
            QStringLiteral("Lucida Console"),
            QStringLiteral("Lucida Sans Unicode"),
            QStringLiteral("Microsoft Sans Serif"),
            QStringLiteral("Modern"),
            QStringLiteral("MS Sans Serif"),
            QStringLiteral("MS Serif"),
            QStringLiteral("Monotype Corsiva"),
            QStringLiteral("Palatino Linotype"),
            QStringLiteral("Roman"),
            QStringLiteral("Script"),
            QStringLiteral("Small Fonts"),
            QStringLiteral("Symbol"),
            QStringLiteral("Tahoma"),
            QStringLiteral("Thoma Bold"),
            QStringLiteral("Times New Roman"),
            QStringLiteral("Trebuchet MS"),
            QStringLiteral("Verdana"),
            QStringLiteral("Webdings"),
            QStringLiteral("WingDings")};
}

QString SystemUtils::getMonthDescription(int month)
{
    Q_ASSERT(month >= 1 && month <= 12);
    // Release builds normally compile Q_ASSERT out, so this check is what keeps at() within the
    // list there. It also stops month 0 from returning the heading "Month".
    if (month < 1 || month > 12)
        return QString();
    return getMonthsOfYear().at(month);
}

QString SystemUtils::getWeekDayDescription(int day)
{
    Q_ASSERT(day >= 1 && day <= 7);
    // Without this check in a release build, day 0 would ask for index -1 and day 8 for index 7,
    // both outside the seven entries.
    if (day < 1 || day > 7)
        return QString();
    return getDaysOfWeek().at(day - 1);
}

QSize SystemUtils::getScreenDimension()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A default QSize is -1 by -1, so a caller can detect the missing screen with isValid().
    return screen ? screen->size() : QSize();
}

int SystemUtils::countToks(const QString &text, const QString &delimiter)
{
    // Only null counts as missing; an empty text goes on and gives 0.
    if (text.isNull() || delimiter.isNull())
        return -1;
    // indexOf finds an empty delimiter at the very position it starts from, and the loop below
    // would then advance by 0 and never end.
    if (delimiter.isEmpty())
        return 0;
    int count = 0;
    // Each search resumes after the whole delimiter, so "aaa" holds "aa" once, not twice.
    for (qsizetype at = text.indexOf(delimiter); at >= 0; at = text.indexOf(delimiter, at + delimiter.size()))
        ++count;
    return count;
}

std::optional<QStringList> SystemUtils::explodeString(const QString &text, const QString &delimiter)
{
    const int count = countToks(text, delimiter);
    if (count < 0)
        return std::nullopt;
    // An empty text needs this case: the code below would give it no piece at all, because it
    // appends only a non-empty tail.
    if (count == 0)
        return QStringList{text};

    QStringList pieces;
    pieces.reserve(count + 1);
    qsizetype pieceStart = 0;
    // indexOf cannot fail in this loop, since countToks found the same occurrences with the same
    // steps. For "a,,b," and "," the count is 3 and the pieces are "a", an empty one and "b".
    for (int i = 0; i < count; ++i) {
        const qsizetype at = text.indexOf(delimiter, pieceStart);
        pieces.append(text.mid(pieceStart, at - pieceStart));
        pieceStart = at + delimiter.size();
    }
    // In "a,,b," pieceStart has reached 5, the size of the text, so nothing is appended after the
    // last delimiter.
    if (pieceStart < text.size())
        pieces.append(text.mid(pieceStart));
    return pieces;
}

std::optional<QColor> SystemUtils::getHexColor(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    // Whatever stands before the first "#" is dropped unchecked; a second "#" ends up among the
    // digits and is rejected below.
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    const QStringView digits = hash < 0 ? QStringView(text) : QStringView(text).mid(hash + 1);
    // Eight hexadecimal digits fill the 32 bits of value exactly, so the loop below cannot
    // overflow.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Short forms are read as plain numbers, not widened as in CSS: "#FFF" becomes 0x000FFF,
        // which is red 0, green 15, blue 255.
        value = value * 16 + quint32(digit);
    }
    // A stored alpha byte is ignored: the colour is always opaque.
    return QColor(QRgb(value & 0xFFFFFF));
}

double SystemUtils::roundDouble(double value, int places)
{
    const double scale = std::pow(10.0, places);
    // floor after adding 0.5 sends halves upwards for negative values too: with 0 places, 2.5
    // gives 3 and -2.5 gives -2, where std::round would give -3.
    return std::floor(value * scale + 0.5) / scale;
}

bool SystemUtils::checkMacPListPrefs()
{
    // value() returns an empty array for a part that is not there, so a version without a minor
    // number fails in toInt and is logged instead of reading outside the list.
    const QList<QByteArray> version = QByteArray(qVersion()).split('.');
    bool majorRead = false;
    bool minorRead = false;
    const int major = version.value(0).toInt(&majorRead);
    const int minor = version.value(1).toInt(&minorRead);
    if (!majorRead || !minorRead) {
        Console::log(QStringLiteral("Cannot read the runtime version \"") + QLatin1String(qVersion())
                     + QLatin1Char('"'));
        return false;
    }
    // Only runtimes before 1.4 asked the user to update the system, and every runtime this
    // program runs on is newer.
    Q_ASSERT(major > 1 || minor >= 4);
    return false;
}

} // namespace orvella
