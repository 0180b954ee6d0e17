/*
 * Saves line and text styles as XML elements, reads them back and compares the two, which pins
 * down the attribute order and the number formats. Styles are written either to memory, where the
 * bare elements are compared as text, or into a complete design document in the test's home
 * folder. Reading goes through an outer reader that hands a style's element to the style itself
 * and then takes over again.
 */
#include "proofing/LineStyle.h"
#include "proofing/TextStyle.h"
#include "base/metadata/MetadataWriter.h"

#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The reader of a small design document holding one style of each kind.
class DesignReader : public MetadataReader
{
public:
    // The style gets a pointer to this reader along with its attributes. Names that match neither
    // style, such as design or after, are passed over without failing the load.
    void handleNodeTop(const QString &name, const AttributeList &attributes) override
    {
        if (name == QLatin1String(LineStyle::LINE_STYLE))
            line.loadMetadata(name, attributes, this);
        else if (name == QLatin1String(TextStyle::TEXT_STYLE))
            text.loadMetadata(name, attributes, this);
    }
    void handleNodeEnd(const QString &name, const QString &) override { ends.append(name); }

    LineStyle line;
    TextStyle text;
    QStringList ends;
};

// Runs the callback on a writer over memory and returns what it wrote. No document top is
// rendered, so the result holds nothing but the elements; the buffer is declared before the writer
// and so outlives it.
QString elementOf(const std::function<void(MetadataWriter &)> &save)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    MetadataWriter writer(&buffer);
    save(writer);
    return QString::fromUtf8(buffer.data());
}

class StyleXmlTest : public test::TempHomeTest
{
protected:
    // Puts both styles between a root element and a trailing one. The trailing element is there to
    // be met after the styles when the file is read.
    QString writeDesign(const LineStyle &line, const TextStyle &text)
    {
        const QString path = pathInHome(QStringLiteral("design.xml"));
        MetadataWriter writer(path);
        writer.renderDocumentTop();
        writer.renderElementTop(QStringLiteral("design"));
        line.saveMetadata(writer);
        text.saveMetadata(writer);
        writer.renderElement(QStringLiteral("after"), QStringLiteral("1"), AttributeList());
        writer.renderElementEnd(QStringLiteral("design"));
        writer.renderDocumentEnd();
        EXPECT_TRUE(writer.close().ok());
        return path;
    }

    static bool readDesign(const QString &path, DesignReader &reader)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        return reader.loadMetadata(&file);
    }
};

TEST_F(StyleXmlTest, OnlyChangedAttributesAreWrittenInTableOrder)
{
    struct Case
    {
        const char *label;
        std::function<void(LineStyle &, TextStyle &)> change;
        QString expected;
    };
    // A tint is written as its opaque ARGB value taken as a signed 32-bit number: white is
    // 0xFFFFFFFF, hence -1, and red is 0xFFFF0000, hence -65536. Sizes keep a decimal even when
    // whole, as in 2.0.
    const std::vector<Case> cases = {
        {"fresh styles write nothing", [](LineStyle &, TextStyle &) {}, QString("")},
        {"line size only",
         [](LineStyle &l, TextStyle &) { l.setLineSize(2.0f); },
         QStringLiteral("<line-style line-size=\"2.0\"/>\n")},
        {"line tint only",
         [](LineStyle &l, TextStyle &) { l.setLineTint(Qt::white); },
         QStringLiteral("<line-style line-tint=\"-1\"/>\n")},
        {"both line attributes",
         [](LineStyle &l, TextStyle &) {
             // Blue is given without alpha bits yet comes out as 0xFF0000FF, which is -16776961.
             // The tint is set before the size here, while the size is still written first.
             l.setLineTint(0x0000FF);
             l.setLineSize(0.1f);
         },
         QStringLiteral("<line-style line-size=\"0.1\" line-tint=\"-16776961\"/>\n")},
        {"font size only",
         [](LineStyle &, TextStyle &t) { t.setFontSize(12.5f); },
         QStringLiteral("<text-style font-size=\"12.5\"/>\n")},
        {"font face only",
         [](LineStyle &, TextStyle &t) { t.setFontFace(3); },
         QStringLiteral("<text-style font-face=\"3\"/>\n")},
        {"every text attribute",
         [](LineStyle &, TextStyle &t) {
             t.setFontTint(Qt::red);
             t.setFontFace(2);
             t.setFontSize(9.0f);
             t.setFontName(QStringLiteral("Serif"));
         },
         QStringLiteral(
             "<text-style font-name=\"Serif\" font-size=\"9.0\" font-face=\"2\" font-tint=\"-65536\"/>\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LineStyle line;
        TextStyle text;
        c.change(line, text);
        EXPECT_EQ(elementOf([&](MetadataWriter &writer) {
                      line.saveMetadata(writer);
                      text.saveMetadata(writer);
                  }),
                  c.expected);
    }
}

TEST_F(StyleXmlTest, StylesRoundTripThroughAWellFormedFile)
{
    LineStyle line;
    line.setLineSize(2.5f);
    line.setLineTint(QColor(10, 20, 30));
    TextStyle text;
    // Holds the five characters XML has escapes for, so an unescaped attribute would break the
    // file or come back changed.
    text.setFontName(QStringLiteral("Smith & Sons <Display> \"Bold\" 'x'"));
    text.setFontSize(14.0f);
    text.setFontFace(1);
    text.setFontTint(QColor(200, 100, 0));

    const QString path = writeDesign(line, text);
    const test::OutsideToolRun lint
        = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    DesignReader reader;
    ASSERT_TRUE(readDesign(path, reader));
    EXPECT_EQ(reader.line.getLineSize(), 2.5f);
    EXPECT_EQ(reader.line.getLineTint(), QColor(10, 20, 30));
    // Loading has to leave the style modified: unchanged attributes are not written, and the
    // second save below would come out empty.
    EXPECT_TRUE(reader.line.isModified());
    EXPECT_EQ(reader.text.getFontName(), text.getFontName());
    EXPECT_EQ(reader.text.getFontSize(), 14.0f);
    EXPECT_EQ(reader.text.getFontFace(), 1);
    EXPECT_TRUE(reader.text.getTextFont().bold());
    EXPECT_EQ(reader.text.getFontTint(), QColor(200, 100, 0));
    // The outer reader sees the styles' ends and goes on with the rest of the document.
    EXPECT_EQ(reader.ends, QStringList({"line-style", "text-style", "after", "design"}));

    // What was read writes the same elements again.
    EXPECT_EQ(elementOf([&](MetadataWriter &w) {
                  reader.line.saveMetadata(w);
                  reader.text.saveMetadata(w);
              }),
              elementOf([&](MetadataWriter &w) {
                  line.saveMetadata(w);
                  text.saveMetadata(w);
              }));
}

TEST_F(StyleXmlTest, TintsReadAsIntegersAreOpaque)
{
    DesignReader reader;
    MetadataReader::InputSource source;
    source.characters = QStringLiteral("<d><line-style line-tint='255'/><text-style font-tint='-1'/></d>");
    ASSERT_TRUE(reader.loadMetadata(&source));
    // 255 is 0x000000FF, whose alpha bits are zero; the reader is expected to ignore them and give
    // opaque blue.
    EXPECT_EQ(reader.line.getLineTint(), QColor(0, 0, 255, 255));
    EXPECT_EQ(reader.text.getFontTint(), QColor(255, 255, 255, 255));
    EXPECT_TRUE(reader.text.isModified());
}

TEST_F(StyleXmlTest, AttributesThatAreNotNumbersFailTheLoad)
{
    // One bad value for a float, one for an integer and one for a tint. Hexadecimal notation is
    // refused as well, so a tint has to be decimal, and a single bad attribute fails the whole
    // load.
    for (const char *document : {"<d><line-style line-size='wide'/></d>",
                                 "<d><text-style font-face='bold'/></d>",
                                 "<d><text-style font-tint='0xFF'/></d>"}) {
        SCOPED_TRACE(document);
        DesignReader reader;
        MetadataReader::InputSource source;
        source.characters = QString::fromLatin1(document);
        EXPECT_FALSE(reader.loadMetadata(&source));
    }
}

} // namespace
} // namespace orvella
