#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace orvella {
namespace {

using Whole = NumberText::Whole;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One row a text, one column a rule: digits-only and blanks-around whole numbers, as int and as
// 64-bit, and doubles. Each is what the readers of the lab, print-size, crop and order files
// have always taken.
struct Row
{
    const char *name;
    QString text;
    std::optional<int> digitsInt;
    std::optional<int> blanksInt;
    std::optional<qint64> digitsLong;
    std::optional<double> decimal;
};

void expectDouble(const std::optional<double> &actual, const std::optional<double> &expected)
{
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!expected)
        return;
    if (std::isnan(*expected))
        EXPECT_TRUE(std::isnan(*actual)) << *actual;
    else
        EXPECT_EQ(*actual, *expected);
}

TEST(NumberText, EachRuleReadsTheTextsAsItsCallersDo)
{
    const std::nullopt_t none = std::nullopt;
    const Row rows[] = {
        {"null", QString(), none, none, none, none},
        {"empty", QStringLiteral(""), none, none, none, none},
        {"blank", QStringLiteral(" "), none, none, none, none},
        {"digits", QStringLiteral("12"), 12, 12, 12, 12.0},
        {"signs", QStringLiteral("+5"), 5, 5, 5, 5.0},
        {"negative", QStringLiteral("-7"), -7, -7, -7, -7.0},
        {"blanks around", QStringLiteral(" 12 "), none, 12, none, 12.0},
        {"tabs around", QStringLiteral("\t7\t"), none, 7, none, 7.0},
        {"one line end after", QStringLiteral("12\n"), 12, 12, 12, 12.0},
        {"fraction", QStringLiteral("1.5"), none, none, none, 1.5},
        {"whole fraction", QStringLiteral("1.0"), none, none, none, 1.0},
        {"exponent", QStringLiteral("1e3"), none, none, none, 1000.0},
        {"above int", QStringLiteral("2147483648"), none, none, 2147483648LL, 2147483648.0},
        {"below int", QStringLiteral("-2147483649"), none, none, -2147483649LL, -2147483649.0},
        {"int limit", QStringLiteral("2147483647"), 2147483647, 2147483647, 2147483647, 2147483647.0},
        {"above long", QStringLiteral("9223372036854775808"), none, none, none, 9223372036854775808.0},
        {"beyond double", QStringLiteral("1e400"), none, none, none, none},
        {"below the least double", QStringLiteral("1e-400"), none, none, none, none},
        {"nan", QStringLiteral("NaN"), none, none, none, kNaN},
        {"inf", QStringLiteral("inf"), none, none, none, kInf},
        {"minus inf", QStringLiteral("-inf"), none, none, none, -kInf},
        {"spelled infinity", QStringLiteral("Infinity"), none, none, none, none},
        {"hexadecimal", QStringLiteral("0x10"), none, none, none, none},
        {"decimal comma", QStringLiteral("1,5"), none, none, none, none},
        {"trailing word", QStringLiteral("12x"), none, none, none, none},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NumberText::toInt(row.text, Whole::DigitsOnly), row.digitsInt);
        EXPECT_EQ(NumberText::toInt(row.text, Whole::BlanksAround), row.blanksInt);
        EXPECT_EQ(NumberText::toLong(row.text, Whole::DigitsOnly), row.digitsLong);
        expectDouble(NumberText::toDouble(row.text), row.decimal);
    }
}

TEST(NumberText, LongTakesBlanksAroundOnlyWhenAsked)
{
    EXPECT_EQ(NumberText::toLong(QStringLiteral(" 2147483648 "), Whole::BlanksAround), 2147483648LL);
    EXPECT_EQ(NumberText::toLong(QStringLiteral(" 2147483648 "), Whole::DigitsOnly), std::nullopt);
    EXPECT_EQ(NumberText::toLong(QString(), Whole::BlanksAround), std::nullopt);
}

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
    EXPECT_EQ(NumberText::forInputString(QString()), QStringLiteral("For input string: \"\""));
}

} // namespace
} // namespace orvella
