/*
 * Turns HTML bytes into a tree of Element values that no longer depends on libxml2. parse lets the
 * library build its own document, copyChildren copies the elements and attributes out of it, and
 * the library's document is then freed. The finished tree is held by a shared pointer to const, so
 * copies of a page share one tree, and getHiddenFields searches it through walk.
 */
#include "base/net/HtmlPage.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <limits>

namespace orvella {

namespace {

QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// Iterative over the depth of the tree: a page of thousands of nested elements must not end the
// reader's stack.
void copyChildren(const xmlNode *first, HtmlPage::Element &target)
{
    struct Step
    {
        const xmlNode *node;
        HtmlPage::Element *into;
    };
    QList<Step> pending{{first, &target}};
    while (!pending.isEmpty()) {
        const Step step = pending.takeLast();
        QList<Step> deeper;
        // First pass: appends every element sibling to the target with its attributes, but not yet
        // its children. Text, comments and the document type are skipped.
        for (const xmlNode *node = step.node; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            HtmlPage::Element element;
            // The HTML parser gives element and attribute names in lower case already.
            element.name = fromXml(node->name);
            for (const xmlAttr *attribute = node->properties; attribute; attribute = attribute->next) {
                const QString name = fromXml(attribute->name);
                bool repeated = false;
                for (const auto &known : std::as_const(element.attributes))
                    repeated = repeated || known.first == name;
                if (repeated)
                    continue;
                const xmlNode *text = attribute->children;
                if (!text) {
                    // Empty but not null, so that attribute can tell an attribute without a value
                    // from one that is missing.
                    element.attributes.append({name, QStringLiteral("")});
                } else if (!text->next && text->type == XML_TEXT_NODE) {
                    element.attributes.append({name, fromXml(text->content)});
                } else {
                    // A value made of several nodes, such as text around an entity reference, is
                    // joined by libxml2 into a new string, which must be freed here.
                    xmlChar *value = xmlNodeGetContent(reinterpret_cast<const xmlNode *>(attribute));
                    element.attributes.append({name, value ? fromXml(value) : QStringLiteral("")});
                    xmlFree(value);
                }
            }
            step.into->children.append(std::move(element));
        }
        // The children were appended in order; their own children are copied once the list no
        // longer moves.
        qsizetype index = 0;
        // Second pass: index counts elements only, so it must skip the same nodes as the first
        // pass to pair each node with its copy. Pointers taken while the list was still growing
        // could dangle after a reallocation.
        for (const xmlNode *node = step.node; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            if (node->children)
                deeper.append({node->children, &step.into->children[index]});
            ++index;
        }
        pending.append(deeper);
    }
}

} // namespace

QString HtmlPage::Element::attribute(const QString &attributeName) const
{
    for (const auto &pair : attributes) {
        if (pair.first == attributeName)
            return pair.second;
    }
    return QString();
}

HtmlPage::HtmlPage()
    : m_root(std::make_shared<Element>())
{
}

HtmlPage HtmlPage::parse(const QByteArray &bytes)
{
    HtmlPage page;
    // The parser takes the length as an int; empty or larger input gives a page with just the
    // root.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return page;
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    htmlDocPtr document = htmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                         options);
    if (!document)
        return page;
    auto root = std::make_shared<Element>();
    copyChildren(document->children, *root);
    // Can be freed at this point because fromXml has copied every string into a QString.
    xmlFreeDoc(document);
    page.m_root = std::move(root);
    return page;
}

QMap<QString, QString> HtmlPage::getHiddenFields() const
{
    QMap<QString, QString> fields;
    walk([&fields](const Element &element) {
        // The type is compared with case, so "HIDDEN" does not match. A field without a value
        // attribute is stored with a null value.
        if (element.name == QLatin1String("input") && element.attribute(QStringLiteral("type")) == QLatin1String("hidden"))
            fields.insert(element.attribute(QStringLiteral("name")), element.attribute(QStringLiteral("value")));
    });
    return fields;
}

} // namespace orvella
