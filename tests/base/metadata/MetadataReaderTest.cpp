/*
 * Drives the reader with small XML documents and compares the callbacks it makes with an expected
 * list. A recording subclass turns element starts and ends into lines of text, and a reader nested
 * in it writes to the same list, so a hand-over between the two shows as plain order. The load
 * helper feeds bytes through a memory buffer. The last tests call the static decode and
 * attributeValue functions without parsing anything.
 */
#include "base/metadata/MetadataReader.h"

#include "support/TempHomeTest.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Records every callback as "top:<name>@<node>" or "end:<name>=<text>@<node>".
class RecordingReader : public MetadataReader
{
public:
    using MetadataReader::MetadataReader;

    void handleNodeTop(const QString &name, const AttributeList &attributes) override
    {
        // The node is read inside the callback because it names the current element only during
        // the parse; after a successful load it is null again.
        events.append(QStringLiteral("top:") + name + QLatin1Char('@') + node());
        // Overwritten at each start handled here, so after a load it holds the attributes of the
        // last such element.
        lastAttributes = attributes;
        // A null nestAt matches no element name. On a match the outer reader has already logged
        // the start, so the nested one sees only the element's content and its end.
        if (name == nestAt)
            adoptNestedReader(std::make_unique<NestedReader>(this, events));
    }
    void handleNodeEnd(const QString &name, const QString &text) override
    {
        events.append(QStringLiteral("end:") + name + QLatin1Char('=') + text + QLatin1Char('@') + node());
    }

    // Takes over at the start of its element and gives the events back at its end.
    class NestedReader : public MetadataReader
    {
    public:
        // The log is a reference to the outer reader's list, so that list must outlive this
        // reader.
        NestedReader(MetadataReader *parent, QStringList &log)
            : MetadataReader(parent)
            , m_log(log)
        {}
        void handleNodeTop(const QString &name, const AttributeList &) override
        {
            m_log.append(QStringLiteral("nested-top:") + name);
        }
        void handleNodeEnd(const QString &name, const QString &text) override
        {
            m_log.append(QStringLiteral("nested-end:") + name);
            // Only this end returns control, and it passes name and text on. That is why the outer
            // reader logs "end:line-style=" right after "nested-end:line-style", while the end of
            // x stays here. The name is fixed, so a test using this class must set nestAt to
            // line-style.
            if (name == QLatin1String("line-style"))
                loadMetadataParent(name, text);
        }

    private:
        QStringList &m_log;
    };

    QStringList events;
    AttributeList lastAttributes;
    QString nestAt;
};

// The buffer lives only for this call, so the whole document has to be read before loadMetadata
// returns.
bool load(MetadataReader &reader, const QByteArray &document)
{
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    return reader.loadMetadata(&buffer);
}

class MetadataReaderTest : public test::TempHomeTest
{
};

TEST_F(MetadataReaderTest, EndTextIsTrimmedAndNodeNamesTheCurrentElement)
{
    RecordingReader reader;
    ASSERT_TRUE(load(reader, "<?xml version='1.0'?><a><b>  x y  </b><c/></a>"));
    // The text of b loses its outer blanks but keeps the inner one. The self-closing c still
    // produces both callbacks, with empty text.
    EXPECT_EQ(reader.events,
              QStringList({"top:a@a", "top:b@b", "end:b=x y@b", "top:c@c", "end:c=@c", "end:a=@a"}));
    EXPECT_EQ(reader.getLoadStatus(), 0);
    EXPECT_TRUE(reader.node().isNull());
}

TEST_F(MetadataReaderTest, LocalNamesAndAttributeLookupByQualifiedName)
{
    RecordingReader reader;
    ASSERT_TRUE(load(reader, "<p:a xmlns:p='urn:x' p:k='1' plain='two &amp; three'/>"));
    // Elements and attributes are named differently: p:a is reported as a, without its prefix,
    // while p:k is found only under its full name and plain k gives null.
    EXPECT_EQ(reader.events.first(), QStringLiteral("top:a@a"));
    EXPECT_EQ(reader.lastAttributes.getValue(QStringLiteral("p:k")), QStringLiteral("1"));
    EXPECT_EQ(reader.lastAttributes.getValue(QStringLiteral("plain")), QStringLiteral("two & three"));
    EXPECT_TRUE(reader.lastAttributes.getValue(QStringLiteral("k")).isNull());
}

TEST_F(MetadataReaderTest, StreamsAreReadAsUtf8WhateverTheDeclarationSays)
{
    RecordingReader reader;
    ASSERT_TRUE(load(reader, "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xC3\xA9</a>"));
    // The bytes C3 A9 are one character, é, in UTF-8. Read as the declared ISO-8859-1 they would
    // give two.
    EXPECT_EQ(reader.events.last(), QStringLiteral("end:a=\u00E9@a"));
}

TEST_F(MetadataReaderTest, MalformedDocumentsFailAndSetTheLoadStatus)
{
    // The cases are a crossed end tag, a document without a root and an undeclared entity. A fresh
    // reader in each pass keeps a status of -1 from carrying over to the next.
    for (const QByteArray &document :
         {QByteArray("<a><b></a>"), QByteArray(""), QByteArray("<a>&undeclared;</a>")}) {
        SCOPED_TRACE(document.toStdString());
        RecordingReader reader;
        EXPECT_FALSE(load(reader, document));
        EXPECT_EQ(reader.getLoadStatus(), -1);
    }
    RecordingReader reader;
    // The cast picks the overload, since a bare nullptr fits both the device and the input source.
    // A null device is a failure.
    EXPECT_FALSE(reader.loadMetadata(static_cast<QIODevice *>(nullptr)));
}

TEST_F(MetadataReaderTest, InputSources)
{
    RecordingReader reader;
    // A null source, unlike a null device, counts as nothing to read: the load succeeds without a
    // callback.
    EXPECT_TRUE(reader.loadMetadata(static_cast<const MetadataReader::InputSource *>(nullptr)));
    EXPECT_TRUE(reader.events.isEmpty());

    MetadataReader::InputSource text;
    text.characters = QStringLiteral("<a>t</a>");
    EXPECT_TRUE(reader.loadMetadata(&text));
    // The list is not cleared between loads, so these checks look only at its last entry.
    EXPECT_EQ(reader.events.last(), QStringLiteral("end:a=t@a"));

    MetadataReader::InputSource file;
    file.systemId = writeFile(QStringLiteral("f.xml"), "<f>1</f>");
    EXPECT_TRUE(reader.loadMetadata(&file));
    EXPECT_EQ(reader.events.last(), QStringLiteral("end:f=1@f"));

    file.systemId = pathInHome(QStringLiteral("absent.xml"));
    EXPECT_FALSE(reader.loadMetadata(&file));
}

TEST_F(MetadataReaderTest, NestedReaderTakesOverAndGivesBackAtItsElementEnd)
{
    RecordingReader reader;
    reader.nestAt = QStringLiteral("line-style");
    ASSERT_TRUE(load(reader, "<d><line-style a='1'><x/></line-style><after/></d>"));
    // The outer lines for line-style frame the nested ones. The element x never reaches the outer
    // reader, while after and the end of d do, which shows that it is back in charge.
    EXPECT_EQ(reader.events,
              QStringList({"top:d@d",
                           "top:line-style@line-style",
                           "nested-top:x",
                           "nested-end:x",
                           "nested-end:line-style",
                           "end:line-style=@line-style",
                           "top:after@after",
                           "end:after=@after",
                           "end:d=@d"}));
}

TEST_F(MetadataReaderTest, FailLoadEndsTheParseAsFailed)
{
    class FailingReader : public MetadataReader
    {
    public:
        void handleNodeTop(const QString &name, const AttributeList &) override
        {
            if (name == QLatin1String("bad"))
                failLoad(QStringLiteral("not a number"));
        }
        void handleNodeEnd(const QString &name, const QString &) override { ends.append(name); }
        QStringList ends;
    };
    FailingReader reader;
    EXPECT_FALSE(load(reader, "<a><bad/><later/></a>"));
    EXPECT_EQ(reader.getLoadStatus(), -1);
    // The element later follows bad in the document, so its absence shows that the parse stopped
    // there instead of running on and reporting the failure at the end.
    EXPECT_FALSE(reader.ends.contains(QStringLiteral("later")));
}

TEST_F(MetadataReaderTest, DecodeReversesEncodingAndKeepsStrayPercentSigns)
{
    struct Case
    {
        QString encoded;
        QString decoded;
    };
    // In the second case the bytes C3 A9 and E2 82 AC must be collected before they are read as
    // UTF-8, and hex digits count in either case. A percent sign without two hex digits after it
    // stays as it is.
    const std::vector<Case> cases = {
        {QStringLiteral("a+b%26c"), QStringLiteral("a b&c")},
        {QStringLiteral("%C3%A9%e2%82%ac"), QStringLiteral("é€")},
        {QStringLiteral("100%"), QStringLiteral("100%")},
        {QStringLiteral("%zz1"), QStringLiteral("%zz1")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoded.toStdString());
        EXPECT_EQ(MetadataReader::decode(c.encoded), c.decoded);
    }
    EXPECT_TRUE(MetadataReader::decode(QString()).isNull());
}

TEST_F(MetadataReaderTest, AttributeValuesWithDefaults)
{
    AttributeList attributes;
    attributes.addAttribute(QStringLiteral("d"), QStringLiteral("2.5"));
    attributes.addAttribute(QStringLiteral("i"), QStringLiteral("-7"));
    attributes.addAttribute(QStringLiteral("l"), QStringLiteral("9000000000"));
    attributes.addAttribute(QStringLiteral("c"), QStringLiteral("255"));
    attributes.addAttribute(QStringLiteral("white"), QStringLiteral("-1"));
    attributes.addAttribute(QStringLiteral("s"), QStringLiteral("a+b%26c"));
    attributes.addAttribute(QStringLiteral("bad"), QStringLiteral("x1"));

    bool ok = false;
    // The type of the default selects the overload: 0.0 reads a double and 0 an int. The qint64
    // default below is needed because 9000000000 does not fit in 32 bits.
    EXPECT_EQ(MetadataReader::attributeValue(attributes, QStringLiteral("d"), 0.0, &ok), 2.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(MetadataReader::attributeValue(attributes, QStringLiteral("i"), 0), -7);
    EXPECT_EQ(MetadataReader::attributeValue(attributes, QStringLiteral("l"), qint64(0)), 9000000000LL);
    // A colour is stored as one decimal number. 255 sets only the lowest byte, which is blue; -1
    // sets every bit, which is white.
    EXPECT_EQ(MetadataReader::attributeValue(attributes, QStringLiteral("c"), Qt::red), QColor(0, 0, 255));
    EXPECT_EQ(MetadataReader::attributeValue(attributes, QStringLiteral("white"), Qt::red),
              QColor(Qt::white));
    EXPECT_EQ(MetadataReader::attributeValue(attributes, QStringLiteral("bad"), Qt::red), QColor(Qt::red));
    // Text values are percent-decoded on the way out, so the caller must not decode them again.
    EXPECT_EQ(MetadataReader::attributeValue(attributes, QStringLiteral("s"), QString()),
              QStringLiteral("a b&c"));
    EXPECT_EQ(MetadataReader::attributeValue(attributes, QStringLiteral("absent"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    // The flag separates two reasons for getting the default: an absent attribute leaves it true,
    // while the unreadable "x1" sets it to false.
    EXPECT_EQ(MetadataReader::attributeValue(attributes, QStringLiteral("absent"), 4, &ok), 4);
    EXPECT_TRUE(ok);
    EXPECT_EQ(MetadataReader::attributeValue(attributes, QStringLiteral("bad"), 4, &ok), 4);
    EXPECT_FALSE(ok);
}

} // namespace
} // namespace orvella
