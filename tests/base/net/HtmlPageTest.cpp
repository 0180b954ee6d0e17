/*
 * Parses HTML, from ordinary mixed-case markup to bytes that are hardly HTML, and inspects the
 * resulting tree. Tests read it in two ways: walk calls back with each element, and
 * getHiddenFields collects hidden form inputs into a map.
 */
#include "base/net/HtmlPage.h"

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

TEST(HtmlPageTest, ReadsElementsInLowerCaseWithValuesAsWrittenAndEntitiesDecoded)
{
    const HtmlPage page = HtmlPage::parse(
        "<HTML><Body><FORM Action=\"go.php?a=1&amp;b=2\"><INPUT TYPE=hidden NAME=Key VALUE=' A &lt;b&gt; '>"
        "</form><p>text<!-- note --></body></html>");
    QStringList names;
    page.walk([&names](const HtmlPage::Element &element) { names.append(element.name); });
    // Parents come before their children. Text and the comment are not reported, so p appears once
    // despite having both inside it.
    EXPECT_EQ(names, (QStringList{"html", "body", "form", "input", "p"}));

    QString action;
    QString value;
    page.walk([&](const HtmlPage::Element &element) {
        if (element.name == QLatin1String("form"))
            action = element.attribute(QStringLiteral("action"));
        if (element.name == QLatin1String("input"))
            value = element.attribute(QStringLiteral("value"));
    });
    EXPECT_EQ(action, QStringLiteral("go.php?a=1&b=2"));
    // Only names are lowered: the value keeps its capital A and its outer blanks, while &lt;b&gt;
    // is decoded to <b>.
    EXPECT_EQ(value, QStringLiteral(" A <b> "));
}

TEST(HtmlPageTest, HiddenFieldsAreTypeHiddenExactlyAndTheLaterOfTwoNamesWins)
{
    const HtmlPage page = HtmlPage::parse(
        "<form><input type=\"hidden\" name=\"order\" value=\"1\">"
        "<div><input type=\"hidden\" name=\"order\" value=\"2\"></div>"
        "<input type=\"Hidden\" name=\"upper\" value=\"x\">"
        "<input type=\"text\" name=\"visible\" value=\"y\">"
        "<input type=\"hidden\" name=\"empty\"></form>");
    const QMap<QString, QString> fields = page.getHiddenFields();
    // QMap sorts its keys, so empty precedes order whatever their places in the form. The input of
    // type "Hidden" is left out because the type is compared with case.
    EXPECT_EQ(fields.keys(), (QStringList{"empty", "order"}));
    EXPECT_EQ(fields.value(QStringLiteral("order")), QStringLiteral("2"));
    // An input without a value attribute still gets a key, with a null value.
    EXPECT_TRUE(fields.value(QStringLiteral("empty")).isNull());
}

TEST(HtmlPageTest, AnyBytesGiveATree)
{
    // The text starts with a NUL, so its length must be passed explicitly; sizeof counts the
    // terminator too, hence the minus one.
    static const char withNul[] = "\0\xff\xfe<input type=hidden name=a value=b";
    const QList<QByteArray> inputs{QByteArray(),
                                   QByteArray("<<<>>>&&&;"),
                                   QByteArray(withNul, sizeof withNul - 1),
                                   QByteArray("<!DOCTYPE html SYSTEM \"http://127.0.0.1:1/x.dtd\"><p>&ext;"),
                                   QByteArray(20000, '<') + QByteArray(20000, '>'),
                                   QByteArray("<div>").repeated(5000)};
    for (const QByteArray &input : inputs) {
        const HtmlPage page = HtmlPage::parse(input);
        int count = 0;
        // The walk has to come to an end even on 5000 nested div elements. How many elements an
        // input yields is left open.
        page.walk([&count](const HtmlPage::Element &) { ++count; });
        EXPECT_GE(count, 0);
        EXPECT_TRUE(page.root().name.isEmpty());
    }
    // Elements still open at the end of input keep their content.
    EXPECT_EQ(HtmlPage::parse("<p>unclosed <b><input type=hidden name=a value=b").getHiddenFields().value("a"),
              QStringLiteral("b"));
}

} // namespace
} // namespace orvella::test
