/*
 * Pins down how NumberText turns text into numbers and narrows doubles to ints, with none standing
 * for a text or value that a rule refuses. The large table puts one text through six readers side
 * by side, so that a difference between rules shows as a difference between columns. Smaller tests
 * cover narrowing, clamping, multiplication within 64 bits, reading true, and the wording of the
 * failure message.
 */
#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace orvella {
namespace {

using Whole = NumberText::Whole;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// One row a text, one column a rule: digits-only and blanks-around whole numbers, as int and as
// 64-bit, doubles, floats, and doubles whose whole part must fit an int. Each is what the readers
// of the lab, print-size, crop, order and settings files take; NaN, infinities and values beyond
// the target type read as none under every rule.
struct Row
{
    const char *name;
    QString text;
    std::optional<int> digitsInt;
    // Blanks are dropped here but not by the digits-only rule: " 12 " is 12 in this column and
    // none in the one before.
    std::optional<int> blanksInt;
    std::optional<qint64> digitsLong;
    std::optional<double> decimal;
    // Rounded to the nearest float, and near the int limit floats lie further apart than ints:
    // 2147483647 reads as 2147483648.0f. A value too large for a float, such as 1e300, is none
    // rather than infinity.
    std::optional<float> single;
    // The value keeps its fraction and only its whole part is measured against int, so
    // 2147483647.9 is taken unchanged while 2147483648 is none.
    std::optional<double> withinInt;
};

TEST(NumberText, EachRuleReadsTheTextsAsItsCallersDo)
{
    const std::nullopt_t none = std::nullopt;
    // A single line end at the end passes even the digits-only rule, though tabs around the number
    // do not. A whole number must also be written as one, so 1.0 and 1e3 are none for ints
    // although their values are whole.
    const Row rows[] = {
        {"null", QString(), none, none, none, none, none, none},
        {"empty", QStringLiteral(""), none, none, none, none, none, none},
        {"blank", QStringLiteral(" "), none, none, none, none, none, none},
        {"digits", QStringLiteral("12"), 12, 12, 12, 12.0, 12.0f, 12.0},
        {"signs", QStringLiteral("+5"), 5, 5, 5, 5.0, 5.0f, 5.0},
        {"negative", QStringLiteral("-7"), -7, -7, -7, -7.0, -7.0f, -7.0},
        {"blanks around", QStringLiteral(" 12 "), none, 12, none, 12.0, 12.0f, 12.0},
        {"tabs around", QStringLiteral("\t7\t"), none, 7, none, 7.0, 7.0f, 7.0},
        {"one line end after", QStringLiteral("12\n"), 12, 12, 12, 12.0, 12.0f, 12.0},
        {"fraction", QStringLiteral("1.5"), none, none, none, 1.5, 1.5f, 1.5},
        {"whole fraction", QStringLiteral("1.0"), none, none, none, 1.0, 1.0f, 1.0},
        {"exponent", QStringLiteral("1e3"), none, none, none, 1000.0, 1000.0f, 1000.0},
        {"above int", QStringLiteral("2147483648"), none, none, 2147483648LL, 2147483648.0, 2147483648.0f, none},
        {"below int", QStringLiteral("-2147483649"), none, none, -2147483649LL, -2147483649.0, -2147483648.0f, none},
        {"int limit", QStringLiteral("2147483647"), kIntMax, kIntMax, kIntMax, 2147483647.0, 2147483648.0f, 2147483647.0},
        {"int limit and a fraction", QStringLiteral("2147483647.9"), none, none, none, 2147483647.9, 2147483648.0f,
         2147483647.9},
        {"least int and a fraction", QStringLiteral("-2147483648.9"), none, none, none, -2147483648.9,
         -2147483648.0f, -2147483648.9},
        {"kilobyte units beyond bytes", QStringLiteral("9007199254741"), none, none, 9007199254741LL,
         9007199254741.0, 9007199254741.0f, none},
        {"ten billion", QStringLiteral("1e10"), none, none, none, 1e10, 1e10f, none},
        {"above long", QStringLiteral("9223372036854775808"), none, none, none, 9223372036854775808.0,
         9223372036854775808.0f, none},
        {"beyond float", QStringLiteral("1e300"), none, none, none, 1e300, none, none},
        {"beyond double", QStringLiteral("1e400"), none, none, none, none, none, none},
        {"below the least double", QStringLiteral("1e-400"), none, none, none, none, none, none},
        {"nan", QStringLiteral("NaN"), none, none, none, none, none, none},
        {"nan among blanks", QStringLiteral(" nan "), none, none, none, none, none, none},
        {"inf", QStringLiteral("inf"), none, none, none, none, none, none},
        {"minus inf", QStringLiteral("-inf"), none, none, none, none, none, none},
        {"spelled infinity", QStringLiteral("Infinity"), none, none, none, none, none, none},
        {"hexadecimal", QStringLiteral("0x10"), none, none, none, none, none, none},
        {"decimal comma", QStringLiteral("1,5"), none, none, none, none, none, none},
        {"trailing word", QStringLiteral("12x"), none, none, none, none, none, none},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Comparing optionals checks two things at once: none equals only none, so a refused text
        // cannot pass as a 0.
        EXPECT_EQ(NumberText::toInt(row.text, Whole::DigitsOnly), row.digitsInt);
        EXPECT_EQ(NumberText::toInt(row.text, Whole::BlanksAround), row.blanksInt);
        EXPECT_EQ(NumberText::toLong(row.text, Whole::DigitsOnly), row.digitsLong);
        EXPECT_EQ(NumberText::toDouble(row.text), row.decimal);
        EXPECT_EQ(NumberText::toFloat(row.text), row.single);
        EXPECT_EQ(NumberText::toDoubleWithinInt(row.text), row.withinInt);
    }
}

// The fraction is cut towards zero before the range is judged. So 2147483647.5 still gives
// 2147483647 and -0.5 gives 0, while 2147483648.0, one above the limit, gives none instead of an
// undefined conversion.
TEST(NumberText, DoublesBecomeIntsOnlyWhenTheirWholePartFits)
{
    const struct
    {
        double value;
        std::optional<int> expected;
    } cases[] = {
        {kNaN, std::nullopt},        {kInf, std::nullopt},           {-kInf, std::nullopt},
        {1e300, std::nullopt},       {1e10, std::nullopt},           {-1e10, std::nullopt},
        {2147483648.0, std::nullopt}, {-2147483649.0, std::nullopt}, {2147483647.5, kIntMax},
        {-2147483648.5, kIntMin},    {-0.5, 0},                      {1.9, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberText::truncatedToInt(c.value), c.expected) << c.value;
}

// The limits are the same as for truncatedToInt, but a value out of range stops at the nearer
// bound instead of being refused: 1e300 gives the largest int and minus infinity the least. NaN
// has no nearer bound and gives 0.
TEST(NumberText, ClampedIntsStopAtTheBoundsAndNaNIsZero)
{
    const struct
    {
        double value;
        int expected;
    } cases[] = {
        {kNaN, 0},
        {kInf, kIntMax},
        {-kInf, kIntMin},
        {1e300, kIntMax},
        {-1e300, kIntMin},
        {2147483648.0, kIntMax},
        {-2147483649.0, kIntMin},
        {2147483647.5, kIntMax},
        {-0.5, 0},
        {-1.9, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberText::clampedToInt(c.value), c.expected) << c.value;
}

TEST(NumberText, ProductsBeyondALongAreNone)
{
    EXPECT_EQ(NumberText::timesWithin(10, 1024000), 10240000);
    // The largest long is 9223372036854775807, and this product is 1015807 below it. One more unit
    // would add 1024000 and pass the limit, so the next factor up must give none; the negative
    // rows mirror this.
    EXPECT_EQ(NumberText::timesWithin(9007199254740LL, 1024000), 9223372036853760000LL);
    EXPECT_EQ(NumberText::timesWithin(9007199254741LL, 1024000), std::nullopt);
    EXPECT_EQ(NumberText::timesWithin(-9007199254741LL, 1024000), std::nullopt);
    EXPECT_EQ(NumberText::timesWithin(-9007199254740LL, 1024000), -9223372036853760000LL);
}

TEST(NumberText, LongTakesBlanksAroundOnlyWhenAsked)
{
    // The number is one above the int limit, so this also shows that blanks are dropped without
    // narrowing the value to an int.
    EXPECT_EQ(NumberText::toLong(QStringLiteral(" 2147483648 "), Whole::BlanksAround), 2147483648LL);
    EXPECT_EQ(NumberText::toLong(QStringLiteral(" 2147483648 "), Whole::DigitsOnly), std::nullopt);
    EXPECT_EQ(NumberText::toLong(QString(), Whole::BlanksAround), std::nullopt);
}

// Letter case is forgiven and nothing else is: a leading blank, yes and 1 read as false, and so
// does a null text.
TEST(NumberText, TrueInAnyCaseOnly)
{
    const struct
    {
        QString text;
        bool expected;
    } cases[] = {
        {QStringLiteral("true"), true},   {QStringLiteral("TRUE"), true},  {QStringLiteral("tRuE"), true},
        {QStringLiteral(" true"), false}, {QStringLiteral("yes"), false},  {QStringLiteral("1"), false},
        {QStringLiteral(""), false},      {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberText::isTrue(c.text), c.expected) << c.text.toStdString();
}

TEST(NumberText, FailureTextQuotesTheInput)
{
    EXPECT_EQ(NumberText::forInputString(QStringLiteral("12x")), QStringLiteral("For input string: \"12x\""));
    // A null text is quoted like any other, with nothing between the quotes.
    EXPECT_EQ(NumberText::forInputString(QString()), QStringLiteral("For input string: \"\""));
}

} // namespace
} // namespace orvella
