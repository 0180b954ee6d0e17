/*
 * Checks how XML is read, changed and written, both through a pugixml tree and through the
 * streaming SaxOut. One table of awkward values drives the tests of both writers and of the tree
 * builders, so they must all drop and keep the same characters. Written files go through xmllint
 * as an independent judge and are then read again with XmlUtils::getDocument. The file tests work
 * in the folder their fixture provides, and a SaxOut file counts as written only after
 * endDocument() succeeds.
 */
#include "base/XmlUtils.h"

#include "base/XmlDocumentWriter.h"
#include "base/XmlSaxOut.h"

#include "support/FileFixtures.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The bytes a pugixml tree holds for the text: UTF-8, with a lone surrogate encoded on its own,
// as pugixml decodes a reference to one ("&#xD800;"); QString::toUtf8 would make it "?".
QByteArray treeBytes(const QString &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // A high surrogate forms a pair only with a low one right after it; the bound is tested
        // first, so a high surrogate at the end of the text counts as alone.
        const bool pair
            = QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (QChar::isSurrogate(unit) && !pair) {
            // The ordinary three-byte UTF-8 pattern applied to a surrogate: U+D800 gives ED A0 80.
            bytes += char(0xE0 | (unit >> 12));
            bytes += char(0x80 | ((unit >> 6) & 0x3F));
            bytes += char(0x80 | (unit & 0x3F));
            continue;
        }
        bytes += text.mid(i, pair ? 2 : 1).toUtf8();
        // The low half went out together with the high one; without this step it would be met
        // again and encoded as a lone surrogate.
        if (pair)
            ++i;
    }
    return bytes;
}

pugi::xml_document parseXml(const char *xml)
{
    pugi::xml_document document;
    // parse_ws_pcdata keeps text made of blanks alone, which parse_default drops. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(document.load_string(xml, pugi::parse_default | pugi::parse_ws_pcdata)) << xml;
    return document;
}

TEST(XmlUtilsGetNodeValue, FollowsTheSingleElementRule)
{
    const struct
    {
        const char *name;
        const char *xml;
        // A null string means that no value may be found: the element is missing, repeated
        // anywhere below the start, empty, or does not begin with text.
        QString expected;
    } cases[] = {
        {"one element", "<r><a>x</a></r>", QStringLiteral("x")},
        {"at any depth", "<r><s><t><a>deep</a></t></s></r>", QStringLiteral("deep")},
        {"blanks kept", "<r><a> x </a></r>", QStringLiteral(" x ")},
        {"entities decoded", "<r><a>Tom &amp; Jerry &lt;3</a></r>", QStringLiteral("Tom & Jerry <3")},
        {"cdata text", "<r><a><![CDATA[1 < 2]]></a></r>", QStringLiteral("1 < 2")},
        {"two elements", "<r><a>x</a><s><a>y</a></s></r>", QString()},
        {"none", "<r><b>x</b></r>", QString()},
        {"empty element", "<r><a/></r>", QString()},
        {"empty pair", "<r><a></a></r>", QString()},
        {"first child an element", "<r><a><b>x</b>tail</a></r>", QString()},
        {"not the start itself", "<a>x</a>", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const pugi::xml_document document = parseXml(c.xml);
        const QString value = XmlUtils::getNodeValue(document.document_element(), QStringLiteral("a"));
        // QString compares null and empty as equal, so the comparison below could not tell "no
        // value" from an empty one.
        EXPECT_EQ(value.isNull(), c.expected.isNull());
        EXPECT_EQ(value, c.expected);
    }
}

TEST(XmlUtilsSetNodeData, ChangesOnlyASingleFieldWithText)
{
    // Here b is there but has no text, and c occurs twice, once nested in s; together with a
    // missing name these are the three cases that must change nothing.
    pugi::xml_document document = parseXml("<r><a>old</a><b/><c>1</c><s><c>2</c></s></r>");
    const pugi::xml_node root = document.document_element();
    // Comparing the serialised document shows a change anywhere in the tree, not just in the
    // fields named below.
    const QByteArray before = XmlDocumentWriter::toBytes(document);

    XmlUtils::setNodeData(root, QStringLiteral("b"), QStringLiteral("new"));
    XmlUtils::setNodeData(root, QStringLiteral("c"), QStringLiteral("new"));
    XmlUtils::setNodeData(root, QStringLiteral("missing"), QStringLiteral("new"));
    EXPECT_EQ(XmlDocumentWriter::toBytes(document), before);

    XmlUtils::setNodeData(root, QStringLiteral("a"), QStringLiteral("new & <improved>"));
    EXPECT_EQ(XmlUtils::getNodeValue(root, QStringLiteral("a")), QStringLiteral("new & <improved>"));
}

class XmlUtilsFiles : public test::TempHomeTest
{};

// Values a user may type or paste: what each writer is given and what a reader gets back. Only
// the characters XML 1.0 cannot carry are lost.
const struct
{
    const char *name;
    // The values are QStrings and may hold lone surrogates, so a test that puts them straight into
    // a pugixml tree has to go through treeBytes().
    QString written;
    QString readBack;
} kAwkwardValues[] = {
    {"control character in a name", QStringLiteral("Anna\u0001 Berg"), QStringLiteral("Anna Berg")},
    {"other control characters", QStringLiteral("\u0008a\u000Bb\u000Cc\u001F"), QStringLiteral("abc")},
    {"line feeds", QStringLiteral("first\nsecond\n"), QStringLiteral("first\nsecond\n")},
    {"tabs", QStringLiteral("\tcolumn\tcolumn\t"), QStringLiteral("\tcolumn\tcolumn\t")},
    {"carriage returns", QStringLiteral("one\r\ntwo\rthree\r"), QStringLiteral("one\r\ntwo\rthree\r")},
    {"blanks around", QStringLiteral("  two  blanks  "), QStringLiteral("  two  blanks  ")},
    {"lone surrogates", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00),
     QStringLiteral("ab")},
    {"non-characters", QStringLiteral("x\uFFFEy\uFFFF"), QStringLiteral("xy")},
    {"surrogate pair kept", QStringLiteral("camera \U0001F4F7 & <lens>"),
     QStringLiteral("camera \U0001F4F7 & <lens>")},
};

// Each case is written as the element case-N (its name holding U+0001) with the value both as
// its attribute "value" and as its text.
QString awkwardCaseTag(int index, bool asWritten)
{
    // Writers get the name with U+0001 in it and readers look for the one without, so case 3 is
    // written as "case", U+0001, "-3" and found as "case-3".
    return QStringLiteral("case") + (asWritten ? QStringLiteral("\u0001") : QString()) + QStringLiteral("-")
           + QString::number(index);
}

// Shared by the tests of both writers. An ASSERT that fails in here ends just this helper, not the
// test that called it.
void expectAwkwardValuesReadBack(const QString &path)
{
    // xmllint parses the file without printing it (--noout) or fetching anything (--nonet); its
    // exit code is zero only if the file is well-formed.
    const QStringList arguments = {QStringLiteral("--noout"), QStringLiteral("--nonet"), path};
    const test::OutsideToolRun lint = test::runOutsideTool(QStringLiteral("xmllint"), arguments);
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    const auto reread = XmlUtils::getDocument(path);
    ASSERT_TRUE(reread.ok()) << reread.errorMessage().toStdString();
    const pugi::xml_node root = reread.value()->document_element();
    int index = 0;
    for (const auto &c : kAwkwardValues) {
        SCOPED_TRACE(c.name);
        // The index runs in table order, as it does in the loops that write the file; both sides
        // must walk kAwkwardValues the same way or values are compared with the wrong element.
        const QString tag = awkwardCaseTag(index++, false);
        EXPECT_EQ(XmlUtils::getNodeValue(root, tag), c.readBack);
        const pugi::xml_node element = root.child(tag.toUtf8().constData());
        // The attribute is the harder half: under XML's rules a reader turns a raw tab or line
        // feed there into a blank, so for such a reader they survive only as character references.
        EXPECT_EQ(XmlUtils::toQString(element.attribute("value").value()), c.readBack);
    }
}

TEST_F(XmlUtilsFiles, DocumentWriterDropsWhatXmlCannotCarryAndKeepsLineEndsAndTabs)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("records");
    int index = 0;
    for (const auto &c : kAwkwardValues) {
        // Name and values are put into the tree uncleaned, so whatever is dropped on the way to
        // the file is dropped by the writer and not by the code that builds the tree.
        pugi::xml_node element = root.append_child(treeBytes(awkwardCaseTag(index++, true)).constData());
        element.append_attribute("value").set_value(treeBytes(c.written).constData());
        element.append_child(pugi::node_pcdata).set_value(treeBytes(c.written).constData());
    }
    // The first case holds a control character, so a writer that cleaned the tree in place, and
    // not a copy or its output, would alter this value.
    const QByteArray treeBefore = treeBytes(kAwkwardValues[0].written);

    const QString path = pathInHome(QStringLiteral("records.xml"));
    ASSERT_TRUE(XmlDocumentWriter::write(document, path).ok());
    expectAwkwardValuesReadBack(path);
    // Writing never changes the caller's tree.
    EXPECT_EQ(QByteArray(root.first_child().attribute("value").value()), treeBefore);
}

TEST_F(XmlUtilsFiles, SaxOutDropsWhatXmlCannotCarryAndKeepsLineEndsAndTabs)
{
    const QString path = pathInHome(QStringLiteral("album.ap"));
    XmlUtils::SaxOut out(path);
    out.startDocument();
    out.startElement(QStringLiteral("records"));
    int index = 0;
    for (const auto &c : kAwkwardValues) {
        // The three strings of an attribute are two places for its name, one of them left null,
        // and then its value.
        const XmlUtils::SaxOut::Attributes value = {{QStringLiteral("value"), QString(), c.written}};
        out.writeNode(awkwardCaseTag(index++, true), value, c.written);
    }
    out.endElement(QStringLiteral("records"));
    ASSERT_TRUE(out.endDocument().ok());
    expectAwkwardValuesReadBack(path);
}

TEST(XmlUtilsTreeBuilders, KeepOnlyWhatXmlCanCarry)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("record");
    for (const auto &c : kAwkwardValues) {
        SCOPED_TRACE(c.name);
        XmlUtils::createNode(root, QStringLiteral("created"), c.written);
        EXPECT_EQ(XmlUtils::getNodeValue(root, QStringLiteral("created")), c.readBack);
        // setNodeData() changes a field only if it already has text. That holds here because each
        // value in the table keeps some characters after cleaning.
        XmlUtils::setNodeData(root, QStringLiteral("created"), c.written);
        EXPECT_EQ(XmlUtils::getNodeValue(root, QStringLiteral("created")), c.readBack);
        // Without this the next round would have two "created" elements, and getNodeValue()
        // returns null for a name that occurs twice.
        root.remove_child("created");
    }
}

TEST_F(XmlUtilsFiles, CreatedNodeWithNullValueIsEmptyInMemoryAndNullAfterARoundTrip)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("record");
    XmlUtils::createNode(root, QStringLiteral("name"), QString());
    const QString inMemory = XmlUtils::getNodeValue(root, QStringLiteral("name"));
    // The distinction lives in memory alone: in a file an element with empty text looks like one
    // without text, and getNodeValue() reads that as null.
    EXPECT_FALSE(inMemory.isNull());
    EXPECT_TRUE(inMemory.isEmpty());

    const QString path = pathInHome(QStringLiteral("record.xml"));
    ASSERT_TRUE(XmlDocumentWriter::write(document, path).ok());
    const auto reread = XmlUtils::getDocument(path);
    ASSERT_TRUE(reread.ok()) << reread.errorMessage().toStdString();
    EXPECT_TRUE(XmlUtils::getNodeValue(reread.value()->document_element(), QStringLiteral("name")).isNull());
}

TEST_F(XmlUtilsFiles, WrittenDocumentWithMarkupInTextsIsValidAndReadsBackEqual)
{
    // Holds each character XML gives a meaning to in text or attributes, both kinds of quotes, and
    // letters outside ASCII to test the encoding.
    const QString awkward = QStringLiteral("Smith & Sons <\"Studio\"> 'B&W' \u00e9t\u00e9");
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("orvella-project");
    root.append_attribute("name").set_value(awkward.toUtf8().constData());
    QMap<QString, QString> fields;
    fields.insert(QStringLiteral("project-name"), awkward);
    // A null value must still be written in a way that reads back as null and leaves the document
    // valid.
    fields.insert(QStringLiteral("notes"), QString());
    XmlUtils::appendMapKeysAndValues(root, fields);

    const QString path = pathInHome(QStringLiteral("project.xml"));
    ASSERT_TRUE(XmlDocumentWriter::write(document, path).ok());
    const test::OutsideToolRun lint = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    const auto reread = XmlUtils::getDocument(path);
    ASSERT_TRUE(reread.ok()) << reread.errorMessage().toStdString();
    const pugi::xml_node rereadRoot = reread.value()->document_element();
    EXPECT_EQ(XmlUtils::toQString(rereadRoot.attribute("name").value()), awkward);
    EXPECT_EQ(XmlUtils::getNodeValue(rereadRoot, QStringLiteral("project-name")), awkward);
    EXPECT_TRUE(XmlUtils::getNodeValue(rereadRoot, QStringLiteral("notes")).isNull());

    // Saving what was read, again and again, gives the same file: indentation never accumulates.
    const QString again = pathInHome(QStringLiteral("again.xml"));
    ASSERT_TRUE(XmlDocumentWriter::write(*reread.value(), again).ok());
    const auto rereadAgain = XmlUtils::getDocument(again);
    ASSERT_TRUE(rereadAgain.ok());
    EXPECT_EQ(XmlDocumentWriter::toBytes(*rereadAgain.value()), test::contentsOf(again));
}

TEST_F(XmlUtilsFiles, UnreadableDocumentsFailWithTheirPath)
{
    // Three ways to fail: tags that do not match, a file of no bytes, and no file at all. Each
    // message must name the path, since that is what tells the user which file is meant.
    const QString malformed = writeFile(QStringLiteral("bad.xml"), "<r><a>x</r>");
    const QString empty = writeFile(QStringLiteral("empty.xml"), "");
    for (const QString &path : {malformed, empty, pathInHome(QStringLiteral("missing.xml"))}) {
        SCOPED_TRACE(path.toStdString());
        const auto document = XmlUtils::getDocument(path);
        EXPECT_FALSE(document.ok());
        EXPECT_TRUE(document.errorMessage().contains(path));
    }
}

TEST(XmlUtilsParse, BytesParseAsFilesDoAndFailWithTheirSource)
{
    // Two kinds of blanks: those between r and a are layout, while the single blank inside a is
    // its value and must not be trimmed away.
    const auto document = XmlUtils::parseDocument(QByteArray("<r>\n  <a> </a></r>"), QStringLiteral("reply"));
    ASSERT_TRUE(document.ok()) << document.errorMessage().toStdString();
    EXPECT_EQ(XmlUtils::getNodeValue(document.value()->document_element(), QStringLiteral("a")),
              QStringLiteral(" "));

    const auto malformed = XmlUtils::parseDocument(QByteArray("<r><a>x</r>"), QStringLiteral("reply"));
    ASSERT_FALSE(malformed.ok());
    // Bytes have no path, so the second argument takes its place at the start of the message.
    EXPECT_TRUE(malformed.errorMessage().startsWith(QStringLiteral("reply: ")))
        << malformed.errorMessage().toStdString();
    const auto empty = XmlUtils::parseDocument(QByteArray(), QStringLiteral("reply"));
    EXPECT_FALSE(empty.ok());
}

// A value the writer would drop must not reach the reader either, or the next save changes it.
TEST(XmlUtilsParse, ReadsOnlyWhatTheWriterCanStore)
{
    struct Case
    {
        const char *name;
        QByteArray markup;
        QString value;
        QString attribute;
    };
    // XML 1.0 forbids these characters both raw and as references. Parsing must still succeed and
    // lose just the characters, so "4x6" followed by U+0019 becomes "4x6".
    const std::vector<Case> cases = {
        {"a reference to a control character", "<r a=\"x&#x1f;y\"><v>4x6&#x19;</v></r>", "4x6", "xy"},
        {"a raw control byte", "<r a=\"x\x01y\"><v>4x6\x19</v></r>", "4x6", "xy"},
        {"a reference to a surrogate", "<r a=\"&#xD800;y\"><v>&#xFFFE;4x6</v></r>", "4x6", "y"},
        {"tabs, line feeds and carriage returns stay", "<r a=\"x&#9;y\"><v>4&#13;x\t6</v></r>", "4\rx\t6",
         "x\ty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = XmlUtils::parseDocument(c.markup, QStringLiteral("settings"));
        ASSERT_TRUE(document.ok()) << document.errorMessage().toStdString();
        const pugi::xml_node root = document.value()->document_element();
        EXPECT_EQ(XmlUtils::getNodeValue(root, QStringLiteral("v")), c.value);
        EXPECT_EQ(XmlUtils::toQString(root.attribute("a").value()), c.attribute);
        // A second pass through writer and parser must give the same text, which shows that the
        // first read left nothing for a save to change.
        const auto again = XmlUtils::parseDocument(XmlDocumentWriter::toBytes(*document.value()),
                                                   QStringLiteral("saved"));
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(XmlUtils::getNodeValue(again.value()->document_element(), QStringLiteral("v")), c.value);
    }
}

TEST_F(XmlUtilsFiles, DocumentTypeDeclarationsAreNeverFollowed)
{
    const QString secret = writeFile(QStringLiteral("secret.txt"), "password");
    // The entity s points at the file written above; a parser that loaded external entities would
    // put that file's text in place of &s;.
    const QString path = writeFile(QStringLiteral("entity.xml"),
                                   "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY s SYSTEM \"file://"
                                       + secret.toUtf8() + "\">]><r><a>&s;</a></r>");
    const auto document = XmlUtils::getDocument(path);
    ASSERT_TRUE(document.ok()) << document.errorMessage().toStdString();
    const QString value = XmlUtils::getNodeValue(document.value()->document_element(), QStringLiteral("a"));
    // Just the absence of the file's text is required; what the reference itself reads as is left
    // open.
    EXPECT_FALSE(value.contains(QStringLiteral("password")));
}

TEST_F(XmlUtilsFiles, SaxOutWritesEscapedTextAndRawEmits)
{
    const QString path = pathInHome(QStringLiteral("album.ap"));
    XmlUtils::SaxOut out(path);
    out.startDocument();
    // An attribute's name may stand in the first or in the second string; the output shows both
    // forms, name= and q:id=, and the value escaped.
    out.startElement(QStringLiteral("album-page"),
                     {{QStringLiteral("name"), QString(), QStringLiteral("Page \"1\" & <2>")},
                      {QString(), QStringLiteral("q:id"), QStringLiteral("7")}});
    // startElement() leaves the line open, whereas the two writeNode() calls below end up on lines
    // of their own without an nl().
    out.nl();
    out.writeNode(QStringLiteral("caption"), {}, QStringLiteral("Bride & Groom <3"));
    out.writeNode(QStringLiteral("empty"), {}, QString());
    // emit() passes markup through as it is; escaping it would turn &amp; into &amp;amp; and the
    // tags into text.
    out.emit(QStringLiteral("<raw>&amp;</raw>"));
    // Echoing a null string must add nothing, as the exact bytes compared below would show.
    out.echoText(QString());
    out.nl();
    out.endElement(QStringLiteral("album-page"));
    ASSERT_TRUE(out.endDocument().ok());

    EXPECT_EQ(test::contentsOf(path),
              QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n"
                         "<album-page name=\"Page &quot;1&quot; &amp; &lt;2&gt;\" q:id=\"7\">\n"
                         "<caption>Bride &amp; Groom &lt;3</caption>\n"
                         "<empty></empty>\n"
                         "<raw>&amp;</raw>\n"
                         "</album-page>\n"));
    // q:id is not namespace-declared; xmllint checks well-formedness without namespaces.
    const test::OutsideToolRun lint =
        test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), path});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    const auto reread = XmlUtils::getDocument(path);
    ASSERT_TRUE(reread.ok());
    const pugi::xml_node root = reread.value()->document_element();
    EXPECT_EQ(XmlUtils::toQString(root.attribute("name").value()), QStringLiteral("Page \"1\" & <2>"));
    EXPECT_EQ(XmlUtils::getNodeValue(root, QStringLiteral("caption")), QStringLiteral("Bride & Groom <3"));
}

TEST_F(XmlUtilsFiles, SaxOutReplacesTheFileOnlyWhenTheDocumentEnds)
{
    const QString path = writeFile(QStringLiteral("album.ap"), "previous");
    {
        // Goes out of scope without endDocument(), as when an export is given up halfway; the old
        // file must then be kept whole.
        XmlUtils::SaxOut abandoned(path);
        abandoned.startDocument();
        abandoned.writeNode(QStringLiteral("a"), {}, QStringLiteral("half"));
    }
    EXPECT_EQ(test::contentsOf(path), QByteArray("previous"));

    // album.ap is a file, so nothing can be created beneath it. Neither the constructor nor
    // startDocument() reports this here: the status of endDocument() is where a caller learns of
    // it.
    XmlUtils::SaxOut unwritable(pathInHome(QStringLiteral("album.ap/inside-a-file.ap")));
    unwritable.startDocument();
    const IoStatus status = unwritable.endDocument();
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.errorMessage().startsWith(QStringLiteral("I/O error")));
    EXPECT_EQ(test::contentsOf(path), QByteArray("previous"));
}

} // namespace
} // namespace orvella
