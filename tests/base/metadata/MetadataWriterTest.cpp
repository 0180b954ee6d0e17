/*
 * Renders small documents through the writer and compares the exact output. Most tests use the
 * written helper, which lends a callback a writer on a memory buffer, closes it and returns the
 * text; the file tests give the writer a path, where new content takes its place only at close.
 * The expected texts pin down indentation, line ends, escaping and the handling of characters that
 * XML cannot carry.
 */
#include "base/metadata/MetadataWriter.h"

#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QBuffer>
#include <QFile>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class MetadataWriterTest : public test::TempHomeTest
{
protected:
    static QString written(const std::function<void(MetadataWriter &)> &render)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        MetadataWriter writer(&buffer);
        render(writer);
        // Closed before the buffer is read, so the caller gets the finished output. EXPECT is used
        // because ASSERT works only in functions that return void.
        EXPECT_TRUE(writer.close().ok());
        return QString::fromUtf8(buffer.data());
    }
};

TEST_F(MetadataWriterTest, IndentsOneTabPerLevelAndEndsLinesWithLf)
{
    const QString text = written([](MetadataWriter &writer) {
        writer.renderElementTop(QStringLiteral("a"));
        writer.renderElement(QStringLiteral("b"), QStringLiteral("1"), AttributeList());
        writer.renderElementEnd(QStringLiteral("a"));
    });
    EXPECT_EQ(text, QStringLiteral("<a>\n\t<b>1</b>\n</a>\n"));
}

TEST_F(MetadataWriterTest, LeafElementsByText)
{
    AttributeList one;
    one.addAttribute(QStringLiteral("x"), QStringLiteral("1"));
    struct Case
    {
        const char *label;
        QString text;
        QString expected;
    };
    // QString() is null while QString("") is merely empty, and the writer keeps the two apart.
    // Testing with isEmpty instead of isNull would merge the first two cases.
    const std::vector<Case> cases = {
        {"null text gives the empty element", QString(), QStringLiteral("\t<b x=\"1\"/>\n")},
        {"empty text keeps both tags", QString(""), QStringLiteral("\t<b x=\"1\"></b>\n")},
        {"text is trimmed", QStringLiteral("  x y  "), QStringLiteral("\t<b x=\"1\">x y</b>\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString text = written([&](MetadataWriter &writer) {
            writer.renderElementTop(QStringLiteral("a"));
            // The blanks around the name are trimmed. The parent is left open on purpose: closing
            // the writer adds no end tag, so the expected text stops after the leaf.
            writer.renderElement(QStringLiteral(" b "), c.text, one);
        });
        EXPECT_EQ(text, QStringLiteral("<a>\n") + c.expected);
    }
}

TEST_F(MetadataWriterTest, EscapesMarkupCharactersInValuesAndText)
{
    AttributeList attributes;
    // The value holds all five characters that XML has named entities for. The ampersand must not
    // be replaced after the others, or &lt; would become &amp;lt;.
    attributes.addAttribute(QStringLiteral("font-name"), QStringLiteral("Smith & \"Sons\" <'x'>"));
    const QString text = written([&](MetadataWriter &writer) {
        writer.renderElement(QStringLiteral("t"), QStringLiteral("a&b<c"), attributes);
    });
    EXPECT_EQ(text,
              QStringLiteral(
                  "<t font-name=\"Smith &amp; &quot;Sons&quot; &lt;&apos;x&apos;&gt;\">a&amp;b&lt;c</t>\n"));
}

TEST_F(MetadataWriterTest, PartialLinesAreWrittenVerbatim)
{
    AttributeList attributes;
    attributes.addAttribute(QStringLiteral("k"), QStringLiteral("v"));
    const QString text = written([&](MetadataWriter &writer) {
        writer.renderElementTop(QStringLiteral("a"));
        // The start tag is left unfinished after its attributes, so the raw data has to bring the
        // closing bracket: <b k="v" then >raw then </b>. The null piece adds nothing, and
        // renderLine ends the line.
        writer.elementTop(QStringLiteral("b"), attributes);
        writer.renderData(QStringLiteral(">raw"));
        writer.renderData(QString());
        writer.elementEnd(QStringLiteral(" b "));
        writer.renderLine();
    });
    EXPECT_EQ(text, QStringLiteral("<a>\n\t<b k=\"v\">raw</b>\n"));
}

TEST_F(MetadataWriterTest, EncodeKeepsTheSafeCharactersAndPercentEncodesUtf8)
{
    EXPECT_EQ(MetadataWriter::encode(QStringLiteral("a b&c")), QStringLiteral("a+b%26c"));
    // Besides letters and digits, the hyphen, dot, asterisk and underscore pass unchanged, while
    // the tilde becomes %7E. Together with the plus for a blank, this is the form that
    // MetadataReader::decode reverses.
    EXPECT_EQ(MetadataWriter::encode(QStringLiteral("A-z.0*_~")), QStringLiteral("A-z.0*_%7E"));
    EXPECT_EQ(MetadataWriter::encode(QStringLiteral("é€")), QStringLiteral("%C3%A9%E2%82%AC"));
    EXPECT_TRUE(MetadataWriter::encode(QString()).isNull());
}

TEST_F(MetadataWriterTest, FileIsWellFormedAndReplacedOnlyOnClose)
{
    const QString path = writeFile(QStringLiteral("doc.xml"), "old");
    {
        MetadataWriter writer(path);
        writer.renderDocumentTop();
        writer.renderElementTop(QStringLiteral("root"));
        writer.renderElement(QStringLiteral("leaf"), QStringLiteral("R&D"), AttributeList());
        writer.renderElementEnd(QStringLiteral("root"));
        writer.renderDocumentEnd();
        // Read while the writer is still open but after everything was rendered: the path must
        // keep its old bytes until close, so an abandoned write leaves the former document in
        // place.
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        EXPECT_EQ(before.readAll(), QByteArray("old"));
        ASSERT_TRUE(writer.close().ok());
    }
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The second line feed at the end comes from renderDocumentEnd; documents written without that
    // call end in just one.
    EXPECT_EQ(
        after.readAll(),
        QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<root>\n\t<leaf>R&amp;D</leaf>\n</root>\n\n"));
    // An independent parser judges the file, so a mistake shared by the writer and the expected
    // text would still show. This needs xmllint on the machine.
    const test::OutsideToolRun lint
        = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
}

TEST_F(MetadataWriterTest, AFileThatCannotBeWrittenReportsTheFailure)
{
    MetadataWriter writer(pathInHome(QStringLiteral("missing/folder/doc.xml")));
    writer.renderDocumentTop();
    // The failure already shows in the status before close, and close reports it again instead of
    // clearing it.
    EXPECT_FALSE(writer.status().ok());
    EXPECT_FALSE(writer.close().ok());
}

TEST_F(MetadataWriterTest, RenderMetadataCopiesLinesWithLfEnds)
{
    QBuffer input;
    // The three lines end in CR LF, in a lone CR and in nothing. Each comes out with one LF, so
    // the last line gains an end it did not have.
    input.setData("<a>\r\n\t<b/>\r</a>");
    input.open(QIODevice::ReadOnly);
    const QString text = written([&](MetadataWriter &writer) { EXPECT_TRUE(writer.renderMetadata(&input)); });
    EXPECT_EQ(text, QStringLiteral("<a>\n\t<b/>\n</a>\n"));
    // The writer closes its input when done, so a caller cannot go on reading from it.
    EXPECT_FALSE(input.isOpen());

    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    MetadataWriter writer(&sink);
    EXPECT_FALSE(writer.renderMetadata(nullptr));
}

TEST_F(MetadataWriterTest, RenderNodeWritesTheMarkupWithoutDeclaration)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<p a=\"1\"><q>x &amp; y</q></p>"));
    const QString text = written([&](MetadataWriter &writer) { writer.renderNode(document.first_child()); });
    // The parsed text holds a bare ampersand, which is escaped again on output. No line end is
    // added after the node.
    EXPECT_EQ(text, QStringLiteral("<p a=\"1\"><q>x &amp; y</q></p>"));
}

TEST_F(MetadataWriterTest, WritesOnlyWhatXmlCanCarryAndKeepsLineEndsAndTabsAsReferences)
{
    AttributeList awkward;
    // A parser turns raw line feeds, tabs and carriage returns in an attribute into blanks, so
    // they are written as references. U+0001 is not allowed in XML 1.0 even as a reference and is
    // dropped.
    awkward.addAttribute(QStringLiteral("x"), QStringLiteral("line\nfeed\ttab\rreturn\u0001"));
    pugi::xml_document parsed;
    // The parser accepts the reference to U+0001 and puts the character in the tree, so renderNode
    // has to drop it: the value "&#1;1" comes out as "1".
    ASSERT_TRUE(parsed.load_string("<p a=\"&#1;1\">x&#1;&#13;y</p>"));
    const struct
    {
        const char *label;
        std::function<void(MetadataWriter &)> render;
        QString expected;
    } cases[] = {
        {"attribute value",
         [&](MetadataWriter &writer) { writer.renderElement(QStringLiteral("b"), awkward); },
         QStringLiteral("<b x=\"line&#10;feed&#9;tab&#13;return\"/>\n")},
        {"element text",
         [&](MetadataWriter &writer) {
             // In element text only the carriage return needs a reference, since a parser would
             // turn it into a line feed; the line feed itself stays raw. The escape takes exactly
             // four digits, so the b after 0001 is a letter.
             writer.renderElement(QStringLiteral("b"), QStringLiteral("a\u0001b\rc\nd"), AttributeList());
         },
         QStringLiteral("<b>ab&#13;c\nd</b>\n")},
        {"copied node", [&](MetadataWriter &writer) { writer.renderNode(parsed.first_child()); },
         QStringLiteral("<p a=\"1\">x&#13;y</p>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(written(c.render), c.expected);
    }
}

} // namespace
} // namespace orvella
