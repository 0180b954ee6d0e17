/*
 * Mirrors an element's tag name and attributes and passes attribute calls on to the page as
 * script. An element lives in one of two states: an orphan collects attribute values in
 * m_pendingAttributes and turns them into creation script, while an element in the page reads and
 * writes through its accessor expression. Once setNodeAccessor gives an orphan an expression, the
 * pending values are dropped. The attribute nodes are a second copy of the page's values, so
 * setAttribute has to bring them up to date after each write.
 */
#include "browser/ElementWrapper.h"

#include "base/NumberText.h"
#include "browser/AttrWrapper.h"
#include "browser/JSAccessors.h"
#include "browser/NamedNodeMapWrapper.h"
#include "browser/ScriptRunner.h"

namespace orvella {

ElementWrapper::ElementWrapper(ScriptRunner &view,
                               const QString &expression,
                               DOMDocument *document,
                               const std::shared_ptr<NodeWrapper> &parent,
                               const QString &tagName)
    : NodeWrapper(view, expression, ELEMENT_NODE, document, parent)
    , m_tagName(tagName)
{}

// An orphan has nothing in the page to read, so it keeps the tag name from its constructor.
// Otherwise the base is mirrored first, then the attribute nodes and the tag name as the page
// reports it.
void ElementWrapper::mirror()
{
    if (isOrphan())
        return;
    NodeWrapper::mirror();
    rectreateAttrs();
    m_tagName = JSAccessors::getProperty(view(), getNodeAccessor(), QStringLiteral("tagName"));
}

// Asks the page each time and doesn't use the mirrored nodes. An orphan fails with NOT_FOUND_ERR
// even for a name that waits in its pending attributes.
DOMResult<QString> ElementWrapper::getAttribute(const QString &name) const
{
    if (isOrphan())
        return DOMFailure::notFound("getAttribute");
    return JSAccessors::callMethod(view(), getNodeAccessor(), QStringLiteral("getAttribute"), {name});
}

DOMResult<bool> ElementWrapper::hasAttribute(const QString &name) const
{
    if (isOrphan())
        return DOMFailure::notFound("hasAttribute");
    return NumberText::isTrue(
        JSAccessors::callMethod(view(), getNodeAccessor(), QStringLiteral("hasAttribute"), {name}));
}

std::shared_ptr<AttrWrapper> ElementWrapper::getAttributeNode(const QString &name) const
{
    return getAtrrWrapperByName(name);
}

// Reads only the mirrored nodes and runs no script of its own. m_attributeNodes stays unset until
// a first attribute has been mirrored, and that counts as no match.
std::shared_ptr<AttrWrapper> ElementWrapper::getAtrrWrapperByName(const QString &name) const
{
    if (name.isNull() || !m_attributeNodes)
        return nullptr;
    for (const std::shared_ptr<AttrWrapper> &attribute : *m_attributeNodes) {
        if (attribute->getName().compare(name, Qt::CaseInsensitive) == 0)
            return attribute;
    }
    return nullptr;
}

void ElementWrapper::setAttribute(const QString &name, const QString &value)
{
    if (name.isNull() || value.isNull())
        return;
    if (isOrphan()) {
        if (!m_pendingAttributes)
            m_pendingAttributes.emplace();
        // A repeated name replaces the earlier value. The map compares names exactly, so "ID" and
        // "id" wait as two entries.
        m_pendingAttributes->insert(name, value);
        return;
    }
    JSAccessors::callMethod(view(), getNodeAccessor(), QStringLiteral("setAttribute"), {name, value});
    // A known attribute needs only its mirrored value changed, which keeps the node object that
    // callers may hold.
    if (const std::shared_ptr<AttrWrapper> attribute = getAtrrWrapperByName(name)) {
        attribute->setMirroredValue(value);
        return;
    }
    // A name not mirrored so far changes the attribute list itself, so all nodes are made anew.
    // Attribute nodes fetched earlier are then no longer those of this element.
    createAttributes();
    rectreateAttrs();
}

std::optional<NodeListWrapper> ElementWrapper::getElementsByTagName(const QString &name) const
{
    std::vector<std::shared_ptr<NodeWrapper>> found;
    populateElementVector(name, found);
    if (found.empty())
        return std::nullopt;
    return NodeListWrapper(std::move(found));
}

// Adds to the caller's vector, so one list serves the whole recursion. The element itself is not
// tested, only what lies below it.
void ElementWrapper::populateElementVector(const QString &name,
                                           std::vector<std::shared_ptr<NodeWrapper>> &found) const
{
    for (int i = 0; i < getChildrenCount(); ++i) {
        const std::shared_ptr<NodeWrapper> child = getNodeWrapper(i);
        const auto *element = dynamic_cast<const ElementWrapper *>(child.get());
        if (!element)
            continue;
        // Case matters here. In an HTML document the page reports tag names of HTML elements in
        // capitals, so "DIV" matches a mirrored div and "div" does not.
        if (element->getTagName() == name)
            found.push_back(child);
        element->populateElementVector(name, found);
    }
}

// Gives the script that makes this orphan, leaving it in the variable newNode. Tag "a" with a
// pending href of "x" gives var newNode=window.document.createElement("a"); and, on the next line,
// newNode.setAttribute("href","x"); with attributes in the map's key order. Names and values go
// through stringLiteral so that quotes or line breaks in them can't end the literal early.
QString ElementWrapper::getCreateString() const
{
    if (!isOrphan())
        return QString();
    QString script = QLatin1String("var newNode=window.document.createElement(")
                     + JSAccessors::stringLiteral(m_tagName) + QLatin1String(");\n");
    if (m_pendingAttributes) {
        for (auto pending = m_pendingAttributes->cbegin(); pending != m_pendingAttributes->cend(); ++pending)
            script += QLatin1String("newNode.setAttribute(") + JSAccessors::stringLiteral(pending.key())
                      + QLatin1Char(',') + JSAccessors::stringLiteral(pending.value())
                      + QLatin1String(");\n");
    }
    return script;
}

void ElementWrapper::setNodeAccessor(const QString &expression)
{
    // Taken before the base call, which changes the expression; only the step from orphan to page
    // element may drop the pending values.
    const bool wasOrphan = isOrphan();
    NodeWrapper::setNodeAccessor(expression);
    if (wasOrphan && !isOrphan())
        m_pendingAttributes.reset();
}

void ElementWrapper::rectreateAttrs()
{
    const NamedNodeMapWrapper *map = getAttributes();
    const int count = map ? map->getLength() : 0;
    // Without a map or items, m_attributeNodes keeps the state it had.
    if (count <= 0)
        return;
    std::vector<std::shared_ptr<AttrWrapper>> attributes;
    attributes.reserve(size_t(count));
    // shared_from_this needs an element already owned by a shared_ptr, so this can't run from the
    // constructor.
    const auto self = std::static_pointer_cast<ElementWrapper>(shared_from_this());
    for (int i = 0; i < count; ++i) {
        const QString expression = map->getItemAccessor(i);
        auto attribute = std::make_shared<AttrWrapper>(view(), expression, getOwnerDocument(), self);
        attribute->mirror();
        attributes.push_back(std::move(attribute));
    }
    // The new list goes in only when complete, replacing the old one as a whole.
    m_attributeNodes = std::move(attributes);
}

DOMStatus ElementWrapper::getAttributeNS(const QString &, const QString &) const
{
    return DOMFailure::notImplemented("getAttributeNS");
}

DOMStatus ElementWrapper::getAttributeNodeNS(const QString &, const QString &) const
{
    return DOMFailure::notImplemented("getAttributeNodeNS");
}

DOMStatus ElementWrapper::getElementsByTagNameNS(const QString &, const QString &) const
{
    return DOMFailure::notImplemented("getElementsByTagNameNS");
}

DOMStatus ElementWrapper::hasAttributeNS(const QString &, const QString &) const
{
    return DOMFailure::notImplemented("hasAttributeNS");
}

DOMStatus ElementWrapper::setAttributeNS(const QString &, const QString &, const QString &)
{
    return DOMFailure::notImplemented("setAttributeNS");
}

DOMStatus ElementWrapper::removeAttributeNS(const QString &, const QString &)
{
    return DOMFailure::notImplemented("removeAttributeNS");
}

DOMStatus ElementWrapper::setAttributeNodeNS()
{
    return DOMFailure::notImplemented("setAttributeNodeNS");
}

// Reports failure for orphans as well: a pending attribute can't be taken back either, only
// overwritten through setAttribute.
DOMStatus ElementWrapper::removeAttribute(const QString &)
{
    return DOMFailure::notImplemented("removeAttribute");
}

DOMStatus ElementWrapper::removeAttributeNode()
{
    return DOMFailure::notImplemented("removeAttributeNode");
}

DOMStatus ElementWrapper::setAttributeNode()
{
    return DOMFailure::notImplemented("setAttributeNode");
}

} // namespace orvella
