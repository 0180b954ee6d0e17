/*
 * Checks how replaceAll treats its pattern and replacement. A table of cases covers regular
 * expressions with group references, and the fallback to plain text replacement when the
 * expression is invalid or the replacement names a group that does not exist. A second test covers
 * null arguments, which leave the text as it was.
 */
#include "base/TextReplace.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

// One row of the table; the name goes into the trace, so a failure tells which row broke.
struct ReplaceCase
{
    const char *name;
    QString text;
    QString pattern;
    QString replacement;
    QString expected;
};

TEST(PlatformCallsReplaceAll, ReplacesAsExpressionOrLiterally)
{
    // Two rows show the fallback best. In "a.b" the pattern "." would match each character as an
    // expression, but "$2" has no group to refer to, so just the real dot is replaced, giving
    // "a$2b". A lone backslash is no valid expression, so it too is taken literally.
    const ReplaceCase cases[] = {
        {"single backslash is literal", QStringLiteral("C:\\Photos\\job\\a.jpg"), QStringLiteral("\\"),
         QStringLiteral("/"), QStringLiteral("C:/Photos/job/a.jpg")},
        {"backslash replacement stays one character", QStringLiteral("a\\b"), QStringLiteral("\\"),
         QStringLiteral("\\\\"), QStringLiteral("a\\\\b")},
        {"expression everywhere", QStringLiteral("a1b22c333"), QStringLiteral("[0-9]+"),
         QStringLiteral("#"), QStringLiteral("a#b#c#")},
        {"group reference", QStringLiteral("IMG_12.jpg"), QStringLiteral("(\\d+)"),
         QStringLiteral("<$1>"), QStringLiteral("IMG_<12>.jpg")},
        {"escaped dollar", QStringLiteral("price 5"), QStringLiteral("(\\d)"), QStringLiteral("\\$$1"),
         QStringLiteral("price $5")},
        {"carriage returns removed", QStringLiteral("a\r\nb"), QStringLiteral("\r"), QString(""),
         QStringLiteral("a\nb")},
        {"empty matches between characters", QStringLiteral("ab"), QStringLiteral("x*"),
         QStringLiteral("-"), QStringLiteral("-a-b-")},
        {"invalid expression replaced literally", QStringLiteral("a(b(c"), QStringLiteral("("),
         QStringLiteral("["), QStringLiteral("a[b[c")},
        {"missing group replaced literally", QStringLiteral("a.b"), QStringLiteral("."),
         QStringLiteral("$2"), QStringLiteral("a$2b")},
        {"everything removed", QStringLiteral("\n"), QStringLiteral("\n"), QString(""), QString("")},
        {"no match", QStringLiteral("abc"), QStringLiteral("z"), QStringLiteral("y"),
         QStringLiteral("abc")},
    };
    for (const ReplaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString replaced = TextReplace::replaceAll(c.text, c.pattern, c.replacement);
        EXPECT_EQ(replaced, c.expected);
        // QString compares null and empty as equal, so the check above would not notice a null
        // result when everything is removed.
        EXPECT_FALSE(replaced.isNull());
    }
}

TEST(PlatformCallsReplaceAll, NullArgumentGivesTheTextUnchanged)
{
    // The text contains the backslash searched for below, so a replacement that did take place
    // would change it.
    const QString text = QStringLiteral("a\\b");
    EXPECT_EQ(TextReplace::replaceAll(text, QString(), QStringLiteral("/")), text);
    EXPECT_EQ(TextReplace::replaceAll(text, QStringLiteral("\\"), QString()), text);
    EXPECT_TRUE(TextReplace::replaceAll(QString(), QStringLiteral("a"), QStringLiteral("b")).isNull());
}

} // namespace
} // namespace orvella
