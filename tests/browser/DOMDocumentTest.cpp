/*
 * Tests the in-memory mirror of a page's node tree with no web engine involved: a recording runner
 * gives prepared answers to script expressions and keeps the scripts it is asked to run. A tree of
 * plain values is turned into those answers, the document is built by reading them, and the tests
 * compare the wrappers' state and the exact texts of the scripts a change sends. Answers must be
 * registered before the document is built, because its constructor does the reading. The fixture
 * then clears the recorded scripts, so a test sees only those its own calls ran.
 */
#include "browser/DOMDocument.h"
#include "browser/AttrWrapper.h"
#include "browser/ElementWrapper.h"
#include "browser/JSAccessors.h"
#include "browser/NamedNodeMapWrapper.h"
#include "browser/TextWrapper.h"

#include "support/RecordingScriptRunner.h"

#include <QList>

#include <gtest/gtest.h>

#include <iostream>

namespace orvella::test {
namespace {

// A node of a page that the recording runner answers for.
struct FakeNode
{
    short type;
    QString name; // the tag name, or the text's data
    // Held by value, so the same body can sit inside the HTML tree and also be described on its
    // own under a second expression.
    QList<FakeNode> children;
    // Name and value pairs; a pair's position becomes its index in the attributes.item(i)
    // expression.
    QList<QPair<QString, QString>> attributes;
};

// The tag is answered exactly as given, so callers write it in upper case, the way a page reports
// the tags of HTML elements.
FakeNode fakeElement(const QString &tag,
                     const QList<FakeNode> &children = {},
                     const QList<QPair<QString, QString>> &attributes = {})
{
    return {NodeWrapper::ELEMENT_NODE, tag, children, attributes};
}

FakeNode fakeText(const QString &data)
{
    return {NodeWrapper::TEXT_NODE, data, {}, {}};
}

// Answers every read a mirror of the node makes, as a page reporting it would.
void describeNode(RecordingScriptRunner &page, const QString &expression, const FakeNode &node)
{
    // Whatever is not an element is answered as text, so a further node type would need a branch
    // of its own here.
    const bool isElement = node.type == NodeWrapper::ELEMENT_NODE;
    page.answer(expression + ".childNodes.length", QString::number(node.children.size()));
    page.answer(expression + ".nodeName", isElement ? node.name : QStringLiteral("#text"));
    page.answer(expression + ".nodeType", QString::number(node.type));
    // A text node has no attributes collection, so the page has nothing to write for this length;
    // the empty answer plays that part.
    page.answer(expression + ".attributes.length",
                isElement ? QString::number(node.attributes.size()) : QString(""));
    // Each level lengthens the expression: the fixture's SPAN ends up answered under
    // window.document.body.childNodes[0].childNodes[1].
    for (int i = 0; i < node.children.size(); ++i)
        describeNode(page, expression + ".childNodes[" + QString::number(i) + "]", node.children.at(i));
    if (isElement) {
        page.answer(expression + ".tagName", node.name);
        for (int i = 0; i < node.attributes.size(); ++i) {
            // Attributes are addressed through item(i) and not through brackets as children are;
            // the text has to match the mirror's own accessor exactly or the answer is not found.
            const QString attribute = expression + ".attributes.item(" + QString::number(i) + ")";
            // An attribute is read as a node too, one without children and of type 2, which is
            // NodeWrapper::ATTRIBUTE_NODE.
            page.answer(attribute + ".childNodes.length", "0");
            page.answer(attribute + ".nodeName", node.attributes.at(i).first);
            page.answer(attribute + ".nodeType", "2");
            page.answer(attribute + ".name", node.attributes.at(i).first);
            page.answer(attribute + ".value", node.attributes.at(i).second);
            page.answer(attribute + ".specified", "true");
        }
    } else {
        page.answer(expression + ".data", node.name);
        // Counted in UTF-16 units, as JavaScript counts a string's length.
        page.answer(expression + ".length", QString::number(node.name.size()));
    }
}

// The second route to the body; the first is window.document.documentElement.childNodes[1].
const QString kBodyExpression = QStringLiteral("window.document.body");

// A document of a head and a body: a DIV with a class, a text and an empty SPAN, then a P.
class DOMDocumentTest : public ::testing::Test
{
protected:
    // Describes the body under both of its routes, since the document mirrors it once below the
    // root and once by itself.
    void SetUp() override
    {
        const FakeNode body
            = fakeElement("BODY",
                          {fakeElement("DIV", {fakeText("Hello"), fakeElement("SPAN")}, {{"class", "a"}}),
                           fakeElement("P")});
        describeNode(
            page, "window.document.documentElement", fakeElement("HTML", {fakeElement("HEAD"), body}));
        describeNode(page, kBodyExpression, body);
        document = std::make_unique<DOMDocument>(page);
        // Building the document has already run many reading scripts; dropping them lets a test
        // assert that the list is empty or holds just its own change.
        page.clearScripts();
    }

    // Gives null for an index past the end and also for a child that is not an element, such as
    // the text at index 0 of the DIV.
    std::shared_ptr<ElementWrapper> child(const std::shared_ptr<NodeWrapper> &node, int index) const
    {
        return std::dynamic_pointer_cast<ElementWrapper>(node->getNodeWrapper(index));
    }

    // Declared before the document that is built on it, because members are destroyed in reverse
    // order and the runner should go last.
    RecordingScriptRunner page;
    std::unique_ptr<DOMDocument> document;
};

TEST(JSAccessorsTest, BuildTheScriptTextsAndReadTheAnswers)
{
    EXPECT_EQ(JSAccessors::getObjectPropertyAccessor("E", "p"), "E.p");
    EXPECT_EQ(JSAccessors::getObjectMethodAccessor("E", "m"), "E.m()");
    EXPECT_EQ(JSAccessors::getObjectArrayAccessor("E", "p", 3), "E.p[3]");

    // Values with the script literal each must become. Quotes and backslashes gain a backslash and
    // line breaks turn into escapes; U+2028 and U+2029 are escaped as well, since JavaScript has
    // treated them as line ends, which would cut a literal short.
    const struct
    {
        QString value;
        QString literal;
    } literals[] = {
        {"plain", "\"plain\""},
        {"a\"b", "\"a\\\"b\""},
        {"a\\b", "\"a\\\\b\""},
        {"a\rb\nc", "\"a\\rb\\nc\""},
        {QString("a") + QChar(0x2028) + "b" + QChar(0x2029), "\"a\\u2028b\\u2029\""},
        {"", "\"\""},
    };
    for (const auto &c : literals)
        EXPECT_EQ(JSAccessors::stringLiteral(c.value), c.literal) << c.value.toStdString();

    RecordingScriptRunner page;
    JSAccessors::setProperty(page, "E", "p", "x\"y");
    // Arguments are sent as string literals even when they look like numbers, so 1 arrives as "1";
    // without arguments the parentheses stay empty.
    JSAccessors::callMethod(page, "E", "m", {"1", "two"});
    JSAccessors::callMethod(page, "E", "n");
    EXPECT_EQ(page.scripts(), QStringList({"E.p=\"x\\\"y\"", "E.m(\"1\",\"two\")", "E.n()"}));

    page.answer("A.length", "12");
    // Text that is no number counts as length 0, the same as no answer at all, so a loop over such
    // a length does nothing.
    page.answer("B.length", "many");
    page.answer("A.nodeType", "3");
    // A node type is a short: 70000 cut to 16 bits would come out as 4464, so a value that does
    // not fit gives 0 instead.
    page.answer("B.nodeType", "70000");
    EXPECT_EQ(JSAccessors::getArrayLength(page, "A"), 12);
    EXPECT_EQ(JSAccessors::getArrayLength(page, "B"), 0);
    EXPECT_EQ(JSAccessors::getArrayLength(page, "C"), 0) << "a page that wrote nothing";
    EXPECT_EQ(JSAccessors::getNodeType(page, "A"), 3);
    EXPECT_EQ(JSAccessors::getNodeType(page, "B"), 0) << "beyond 16 bits";
    // The second argument is what comes back when the text is not a number; a negative number is
    // read as it stands.
    EXPECT_EQ(JSAccessors::getIntFromString("x", 5), 5);
    EXPECT_EQ(JSAccessors::getIntFromString("-4"), -4);
}

// Walks the mirror built by the fixture and checks links between parents, children and siblings,
// the ends of lists and the lookups, then that none of this reading ran a script.
TEST_F(DOMDocumentTest, TheMirrorHoldsTheTreeAsThePageReportedIt)
{
    const std::shared_ptr<ElementWrapper> root = document->getDocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "HTML");
    const std::shared_ptr<ElementWrapper> body = document->getBodyElement();
    ASSERT_NE(body, nullptr);
    // Wrappers of the two body trees never compare equal by pointer, so a node found through the
    // root cannot stand in for one found through the body.
    EXPECT_NE(child(root, 1), body) << "the body is mirrored apart, as distinct wrappers";
    EXPECT_EQ(child(root, 1)->getTagName(), "BODY");

    const std::shared_ptr<ElementWrapper> div = child(body, 0);
    ASSERT_NE(div, nullptr);
    EXPECT_EQ(div->getNodeAccessor(), "window.document.body.childNodes[0]");
    EXPECT_EQ(div->getParentNode(), body);
    // The body has just two children, so the P is both the DIV's next sibling and the body's last
    // child.
    EXPECT_EQ(div->getNextSibling(), body->getLastChild());
    EXPECT_EQ(body->getLastChild()->getPreviousSibling(), div);
    EXPECT_EQ(div->getPreviousSibling(), nullptr);
    EXPECT_EQ(body->getChildIndex(div), 0);
    // The SPAN is a grandchild of the body, and only direct children have an index, hence -1.
    EXPECT_EQ(body->getChildIndex(child(div, 1)), -1);
    // The valid indexes are 0 and 1; one past the end gives null and not an error.
    EXPECT_EQ(body->getNodeWrapper(2), nullptr);

    const auto hello = std::dynamic_pointer_cast<TextWrapper>(div->getFirstChild());
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->getData(), "Hello");
    EXPECT_EQ(hello->getLength(), 5);

    const std::shared_ptr<ElementWrapper> span = child(div, 1);
    ASSERT_NE(span, nullptr);
    // An element without children still has a list, one of length 0, while its first and last
    // child are null.
    EXPECT_EQ(span->getChildNodes().getLength(), 0);
    EXPECT_FALSE(span->hasChildNodes());
    EXPECT_EQ(span->getFirstChild(), nullptr);
    EXPECT_EQ(span->getLastChild(), nullptr);
    EXPECT_FALSE(span->hasAttributes());

    ASSERT_TRUE(div->hasAttributes());
    // The page reported the name as "class".
    const std::shared_ptr<AttrWrapper> cls = div->getAttributeNode("CLASS");
    ASSERT_NE(cls, nullptr) << "attribute names are compared ignoring case";
    EXPECT_EQ(cls->getValue(), "a");
    EXPECT_TRUE(cls->getSpecified());
    EXPECT_EQ(cls->getOwnerElement(), div);
    EXPECT_EQ(cls->getNodeType(), NodeWrapper::ATTRIBUTE_NODE);
    EXPECT_EQ(div->getAttributes()->getItemAccessor(0),
              "window.document.body.childNodes[0].attributes.item(0)");
    // The DIV has one attribute, so index 1 is past the end and yields an empty expression.
    EXPECT_EQ(div->getAttributes()->getItemAccessor(1), "");

    // The search goes below the direct children: the SPAN sits inside the DIV, and the list holds
    // the very wrapper that walking the tree gives.
    const std::optional<NodeListWrapper> spans = body->getElementsByTagName("SPAN");
    ASSERT_TRUE(spans.has_value());
    EXPECT_EQ(spans->getLength(), 1);
    EXPECT_EQ(spans->item(0), span);
    EXPECT_FALSE(body->getElementsByTagName("span").has_value())
        << "the tag name is the one the page reported";
    EXPECT_FALSE(body->getElementsByTagName("TABLE").has_value()) << "none, not an empty list";
    EXPECT_TRUE(page.scripts().isEmpty()) << "the mirror's readers run no script";
}

// Follows nodes through creation, insertion and removal. An orphan collects its changes in memory
// and they reach the page as part of the one script that inserts it.
TEST_F(DOMDocumentTest, ChangesRunOneScriptEachAndOrphansWaitForTheirInsertion)
{
    const std::shared_ptr<ElementWrapper> body = document->getBodyElement();
    const std::shared_ptr<ElementWrapper> div = child(body, 0);

    const std::shared_ptr<ElementWrapper> made = document->createElement("div");
    made->setAttribute("data-one", "1");
    made->setAttribute("data-two", "say \"2\"");
    // Setting a name again replaces the value but keeps the first position, so data-one still
    // comes ahead of data-two in the script.
    made->setAttribute("data-one", "first");
    // A null value leaves the attribute out of the creating script altogether.
    made->setAttribute("ignored", QString());
    EXPECT_TRUE(page.scripts().isEmpty()) << "an orphan's attributes run no script";
    ASSERT_TRUE(body->appendChild(made));
    // Filtered down to the script that makes the change, as the run may also hold scripts that
    // only read. Appending is sent as insertBefore with a null reference, which means the end of
    // the list.
    const QStringList changes = page.scripts().filter("insertBefore");
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first(),
              "var newNode=window.document.createElement(\"div\");\n"
              "newNode.setAttribute(\"data-one\",\"first\");\n"
              "newNode.setAttribute(\"data-two\",\"say \\\"2\\\"\");\n"
              "window.document.body.insertBefore(newNode,null)\n");
    // The filter counts scripts and not occurrences: both setAttribute calls stand in the same
    // text, so one entry is found.
    EXPECT_EQ(page.scripts().filter("setAttribute").size(), 1);

    page.clearScripts();
    const std::shared_ptr<ElementWrapper> stranger = document->createElement("p");
    // The SPAN has no children, so the body's P cannot be its reference. The call still counts as
    // a success, with a null node as its value, and the page is left alone.
    const DOMResult<std::shared_ptr<NodeWrapper>> notAChild
        = child(div, 1)->insertBefore(stranger, body->getLastChild());
    ASSERT_TRUE(notAChild);
    EXPECT_EQ(notAChild.value(), nullptr) << "a reference that is not a child";
    EXPECT_TRUE(page.scripts().isEmpty());

    const std::shared_ptr<NodeWrapper> span = div->getLastChild();
    const DOMResult<std::shared_ptr<NodeWrapper>> removed = div->removeChild(span);
    ASSERT_TRUE(removed);
    // Removal hands back the caller's wrapper, now an orphan, so references held elsewhere stay
    // usable.
    EXPECT_EQ(removed.value(), span) << "the very object passed";
    EXPECT_TRUE(span->isOrphan());
    EXPECT_EQ(span->getParentNode(), nullptr);
    EXPECT_TRUE(page.scripts().contains("window.document.body.childNodes[0].removeChild("
                                        "window.document.body.childNodes[0].childNodes[1])\n"));
    // The first removal made the node an orphan, so a second one is refused.
    const DOMResult<std::shared_ptr<NodeWrapper>> again = div->removeChild(span);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.failure().code, DOMFailure::HIERARCHY_REQUEST_ERR);
    EXPECT_EQ(again.failure().message, "oldChild in removeChild couldn't be  \"orphan\" node");
    EXPECT_EQ(span->getCreateString(), "var newNode=window.document.createElement(\"SPAN\");\n")
        << "a removed element comes back new and empty";

    page.clearScripts();
    const std::shared_ptr<TextWrapper> words = document->createTextNode("a\nb");
    EXPECT_EQ(words->getLength(), 3);
    EXPECT_EQ(words->getCreateString(), "var newNode=window.document.createTextNode(\"a\\nb\");\n");
    // On an orphan text the new value changes the wrapper alone; nothing is on the page yet.
    words->setNodeValue("four");
    EXPECT_EQ(words->getData(), "four");
    EXPECT_TRUE(page.scripts().isEmpty());
}

TEST_F(DOMDocumentTest, FailuresAnswerTheirCodeAndText)
{
    const std::shared_ptr<ElementWrapper> body = document->getBodyElement();
    const std::shared_ptr<ElementWrapper> div = child(body, 0);
    const std::shared_ptr<ElementWrapper> orphan = document->createElement("p");
    const std::shared_ptr<ElementWrapper> other = document->createElement("p");
    // The calls run while this table is being filled, from top to bottom, so all their scripts are
    // recorded before the loop starts. Codes are the DOM standard's: 3 for HIERARCHY_REQUEST_ERR
    // and 8 for NOT_FOUND_ERR. The last two rows show that a non-null reference directly under the
    // body is refused, and that replaceChild then reports the insertBefore text.
    const struct
    {
        const char *what;
        DOMResult<std::shared_ptr<NodeWrapper>> result;
        short code;
        QString message;
    } cases[] = {
        {"insert none", body->insertBefore(nullptr, nullptr), 8, "newChild in insertBefore couldn't be null"},
        {"insert into orphan",
         orphan->insertBefore(other, nullptr),
         3,
         "inserting node into the \"orphan\" node isn't supported"},
        {"append none", body->appendChild(nullptr), 8, "newChild in appendChild couldn't be null"},
        {"append to orphan",
         orphan->appendChild(other),
         3,
         "appending new child into the \"orphan\" node isn't supported"},
        {"remove none", body->removeChild(nullptr), 8, "oldChild in removeChild couldn't be null"},
        {"remove from orphan",
         orphan->removeChild(div),
         3,
         "removing  child from the \"orphan\" node isn't supported"},
        {"replace with none",
         body->replaceChild(nullptr, div),
         8,
         "newChild in replaceChild couldn't be null"},
        {"replace none", body->replaceChild(other, nullptr), 8, "oldChild in replaceChild couldn't be null"},
        {"replace in orphan",
         orphan->replaceChild(other, div),
         3,
         "replacing  child in the \"orphan\" node isn't supported"},
        {"replace an orphan",
         body->replaceChild(other, orphan),
         3,
         "oldChild in replaceChild couldn't be  \"orphan\" node"},
        {"insert under the body", body->insertBefore(other, div), 8, "insertBefore"},
        {"replace under the body", body->replaceChild(other, div), 8, "insertBefore"},
    };
    for (const auto &c : cases) {
        // Asserted and not just expected, because the lines below read failure(), which needs a
        // failed result.
        ASSERT_FALSE(c.result) << c.what;
        EXPECT_EQ(c.result.failure().code, c.code) << c.what;
        EXPECT_EQ(c.result.failure().message, c.message) << c.what;
    }
    // The refusals come before any script, so a failed call leaves the page as it was.
    EXPECT_TRUE(page.scripts().filter("insertBefore").isEmpty());
    EXPECT_TRUE(page.scripts().filter("removeChild").isEmpty());

    // Results of different value types are held as DOMStatus, which keeps the code and the text of
    // the failure. Even item(0) on a map that has an attribute fails this way, whereas
    // getItemAccessor(0) works.
    const struct
    {
        DOMStatus result;
        QString message;
    } missing[] = {
        {div->cloneNode(true), "cloneNode isn't implemented"},
        {div->setAttributeNS("n", "a", "v"), "setAttributeNS isn't implemented"},
        {div->getAttributes()->item(0), "item isn't implemented"},
        {document->getElementById("x"), "getElementById isn't implemented"},
        {document->importNode(true), "importNode isn't implemented"},
    };
    for (const auto &c : missing) {
        ASSERT_FALSE(c.result) << c.message.toStdString();
        EXPECT_EQ(c.result.failure().message, c.message);
        EXPECT_EQ(c.result.failure().code, DOMFailure::RUNTIME_ERR);
    }
    const DOMResult<QString> orphanValue = orphan->getNodeValue();
    ASSERT_FALSE(orphanValue);
    EXPECT_EQ(orphanValue.failure().code, DOMFailure::NOT_FOUND_ERR);
    EXPECT_EQ(orphanValue.failure().message, "getNodeValue");
    // This tests the result itself, so it says that the call failed on an orphan; whether an
    // attribute exists is told by value().
    EXPECT_FALSE(orphan->hasAttribute("x"));
}

TEST_F(DOMDocumentTest, TextChangesNormalizeOnlyWhereTheyShould)
{
    const auto hello
        = std::dynamic_pointer_cast<TextWrapper>(child(document->getBodyElement(), 0)->getFirstChild());
    ASSERT_NE(hello, nullptr);
    const QString e = hello->getNodeAccessor();

    // Reading a part runs exactly one script and leads to no second read, because the text does
    // not change. The numbers travel as quoted strings, which JavaScript converts.
    const DOMResult<QString> part = hello->substringData(1, 2);
    ASSERT_TRUE(part);
    EXPECT_EQ(page.scripts(), QStringList({e + ".substringData(\"1\",\"2\")"})) << "the mirror stays";

    // One row per change: the call, the script it must send first, and whether a normalize()
    // follows on the same node.
    const struct
    {
        const char *what;
        std::function<void()> change;
        QString script;
        bool normalizes;
    } changes[] = {
        {"appendData", [&] { hello->appendData("!"); }, e + ".appendData(\"!\")", true},
        {"setData", [&] { hello->setData("x\\y"); }, e + ".data=\"x\\\\y\"", true},
        {"deleteData", [&] { hello->deleteData(0, 2); }, e + ".deleteData(\"0\",\"2\")", false},
        {"insertData", [&] { hello->insertData(1, "z"); }, e + ".insertData(\"1\",\"z\")", false},
        {"replaceData", [&] { hello->replaceData(1, 2, "w"); }, e + ".replaceData(\"1\",\"2\",\"w\")", false},
    };
    for (const auto &c : changes) {
        // Cleared for each row so that the first entry is this row's change and not what is left
        // of the previous one.
        page.clearScripts();
        c.change();
        const QStringList scripts = page.scripts();
        ASSERT_FALSE(scripts.isEmpty()) << c.what;
        EXPECT_EQ(scripts.first(), c.script) << c.what;
        EXPECT_EQ(scripts.contains(e + ".normalize()"), c.normalizes) << c.what;
        // The list is searched for a whole entry, so the assignment script of setData, which
        // merely begins with this text, does not satisfy it.
        EXPECT_TRUE(scripts.contains(e + ".data")) << c.what << " reads the data again";
    }

    const std::shared_ptr<ElementWrapper> div = child(document->getBodyElement(), 0);
    // The page's answer is read as a truth value ignoring case.
    page.answer(div->getNodeAccessor() + ".hasAttribute(\"class\")", "TRUE");
    page.answer(div->getNodeAccessor() + ".hasAttribute(\"id\")", "false");
    EXPECT_TRUE(div->hasAttribute("class").value());
    EXPECT_FALSE(div->hasAttribute("id").value());
}

TEST_F(DOMDocumentTest, MirroringAPageOfTwoHundredNodesRunsThousandsOfScripts)
{
    // 100 paragraphs with one text each make the 200 nodes below the body.
    QList<FakeNode> paragraphs;
    for (int i = 0; i < 100; ++i)
        paragraphs.append(fakeElement("P", {fakeText("Line " + QString::number(i))}, {{"class", "line"}}));
    const FakeNode body = fakeElement("BODY", paragraphs);
    RecordingScriptRunner big;
    describeNode(big, "window.document.documentElement", fakeElement("HTML", {fakeElement("HEAD"), body}));
    describeNode(big, kBodyExpression, body);
    const DOMDocument mirrored(big);
    ASSERT_EQ(mirrored.getBodyElement()->getChildrenCount(), 100);
    const qsizetype scripts = big.scripts().size();
    std::cout << "Mirroring a page of 200 nodes below its body ran " << scripts << " scripts" << std::endl;
    // The body's subtree is read twice, several scripts per node and per attribute.
    EXPECT_GT(scripts, 200 * 2 * 4);
}

} // namespace
} // namespace orvella::test
