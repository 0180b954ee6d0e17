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

pugi::xml_document parseXml(const char *xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml, pugi::parse_default | pugi::parse_ws_pcdata)) << xml;
    return document;
}

TEST(XmlUtilsGetNodeValue, FollowsTheSingleElementRule)
{
    const struct
    {
        const char *name;
        const char *xml;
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
        EXPECT_EQ(value.isNull(), c.expected.isNull());
        EXPECT_EQ(value, c.expected);
    }
}

TEST(XmlUtilsSetNodeData, ChangesOnlyASingleFieldWithText)
{
    pugi::xml_document document = parseXml("<r><a>old</a><b/><c>1</c><s><c>2</c></s></r>");
    const pugi::xml_node root = document.document_element();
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

TEST_F(XmlUtilsFiles, CreatedNodeWithNullValueIsEmptyInMemoryAndNullAfterARoundTrip)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("record");
    XmlUtils::createNode(root, QStringLiteral("name"), QString());
    const QString inMemory = XmlUtils::getNodeValue(root, QStringLiteral("name"));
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
    const QString awkward = QStringLiteral("Smith & Sons <\"Studio\"> 'B&W' \u00e9t\u00e9");
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("orvella-project");
    root.append_attribute("name").set_value(awkward.toUtf8().constData());
    QMap<QString, QString> fields;
    fields.insert(QStringLiteral("project-name"), awkward);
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
    const auto document = XmlUtils::parseDocument(QByteArray("<r>\n  <a> </a></r>"), QStringLiteral("reply"));
    ASSERT_TRUE(document.ok()) << document.errorMessage().toStdString();
    EXPECT_EQ(XmlUtils::getNodeValue(document.value()->document_element(), QStringLiteral("a")),
              QStringLiteral(" "));

    const auto malformed = XmlUtils::parseDocument(QByteArray("<r><a>x</r>"), QStringLiteral("reply"));
    ASSERT_FALSE(malformed.ok());
    EXPECT_TRUE(malformed.errorMessage().startsWith(QStringLiteral("reply: ")))
        << malformed.errorMessage().toStdString();
    const auto empty = XmlUtils::parseDocument(QByteArray(), QStringLiteral("reply"));
    EXPECT_FALSE(empty.ok());
}

TEST_F(XmlUtilsFiles, DocumentTypeDeclarationsAreNeverFollowed)
{
    const QString secret = writeFile(QStringLiteral("secret.txt"), "password");
    const QString path = writeFile(QStringLiteral("entity.xml"),
                                   "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY s SYSTEM \"file://"
                                       + secret.toUtf8() + "\">]><r><a>&s;</a></r>");
    const auto document = XmlUtils::getDocument(path);
    ASSERT_TRUE(document.ok()) << document.errorMessage().toStdString();
    const QString value = XmlUtils::getNodeValue(document.value()->document_element(), QStringLiteral("a"));
    EXPECT_FALSE(value.contains(QStringLiteral("password")));
}

TEST_F(XmlUtilsFiles, SaxOutWritesEscapedTextAndRawEmits)
{
    const QString path = pathInHome(QStringLiteral("album.ap"));
    XmlUtils::SaxOut out(path);
    out.startDocument();
    out.startElement(QStringLiteral("album-page"),
                     {{QStringLiteral("name"), QString(), QStringLiteral("Page \"1\" & <2>")},
                      {QString(), QStringLiteral("q:id"), QStringLiteral("7")}});
    out.nl();
    out.writeNode(QStringLiteral("caption"), {}, QStringLiteral("Bride & Groom <3"));
    out.writeNode(QStringLiteral("empty"), {}, QString());
    out.emit(QStringLiteral("<raw>&amp;</raw>"));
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
        XmlUtils::SaxOut abandoned(path);
        abandoned.startDocument();
        abandoned.writeNode(QStringLiteral("a"), {}, QStringLiteral("half"));
    }
    EXPECT_EQ(test::contentsOf(path), QByteArray("previous"));

    XmlUtils::SaxOut unwritable(pathInHome(QStringLiteral("album.ap/inside-a-file.ap")));
    unwritable.startDocument();
    const IoStatus status = unwritable.endDocument();
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.errorMessage().startsWith(QStringLiteral("I/O error")));
    EXPECT_EQ(test::contentsOf(path), QByteArray("previous"));
}

} // namespace
} // namespace orvella
