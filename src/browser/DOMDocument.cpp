/*
 * Builds the model of a view's document by running script against it, and makes new nodes that
 * have no place in the page yet. The constructor asks the page for the node type of the document
 * element and of the body, and NodeFactory turns each into a wrapper that points back to this
 * document. Created elements and text nodes get the same view and document but a null expression
 * and no parent. The remaining operations run no script and answer with a failure that carries
 * their name.
 */
#include "browser/DOMDocument.h"

#include "browser/ElementWrapper.h"
#include "browser/JSAccessors.h"
#include "browser/NodeFactory.h"
#include "browser/TextWrapper.h"

namespace orvella {

namespace {

// Asks the page for the node type first, because the factory takes it as an argument alongside the
// expression. The null last argument is the parent: both mirrored nodes are tops of their own
// subtree, even the body, which in the page lies under the document element.
std::shared_ptr<NodeWrapper> mirrored(ScriptRunner &view, const QString &expression, DOMDocument *document)
{
    return NodeFactory::createWrapper(
        view, expression, JSAccessors::getNodeType(view, expression), document, nullptr);
}

} // namespace

// Both nodes are made while this object is still under construction, and they receive its address.
// The base, with the accessor that getNodeAccessor() returns, is ready by then, but m_bodyNode
// isn't while the root is being mirrored, so code reached from the factory must not read the node
// fields.
DOMDocument::DOMDocument(ScriptRunner &view)
    : AccessorHolder(QStringLiteral("window.document.documentElement"))
    , m_view(view)
    , m_rootNode(mirrored(view, getNodeAccessor(), this))
    , m_bodyNode(mirrored(view, QStringLiteral("window.document.body"), this))
{}

DOMDocument::~DOMDocument() = default;

// The cast gives null both for a missing node and for one that is not an element, so callers must
// test the result.
std::shared_ptr<ElementWrapper> DOMDocument::getDocumentElement() const
{
    return std::dynamic_pointer_cast<ElementWrapper>(m_rootNode);
}

std::shared_ptr<ElementWrapper> DOMDocument::getBodyElement() const
{
    return std::dynamic_pointer_cast<ElementWrapper>(m_bodyNode);
}

// The null QString is the expression: nothing in the page can be addressed through it. The tag
// name is kept as given and reaches the page only through the element's create string.
std::shared_ptr<ElementWrapper> DOMDocument::createElement(const QString &tagName)
{
    return std::make_shared<ElementWrapper>(m_view, QString(), this, nullptr, tagName);
}

// Like createElement, it leaves ownership with the caller alone: the document keeps no list of the
// nodes it makes.
std::shared_ptr<TextWrapper> DOMDocument::createTextNode(const QString &data)
{
    return std::make_shared<TextWrapper>(m_view, QString(), this, nullptr, data);
}

// The failure holds RUNTIME_ERR and the text "appendChild isn't implemented"; the operations below
// differ only in the name they report.
DOMStatus DOMDocument::appendChild() const
{
    return DOMFailure::notImplemented("appendChild");
}

DOMStatus DOMDocument::cloneNode(bool) const
{
    return DOMFailure::notImplemented("cloneNode");
}

DOMStatus DOMDocument::createAttribute(const QString &) const
{
    return DOMFailure::notImplemented("createAttribute");
}

DOMStatus DOMDocument::createAttributeNS(const QString &, const QString &) const
{
    return DOMFailure::notImplemented("createAttributeNS");
}

DOMStatus DOMDocument::createCDATASection(const QString &) const
{
    return DOMFailure::notImplemented("createCDATASection");
}

DOMStatus DOMDocument::createComment(const QString &) const
{
    return DOMFailure::notImplemented("createComment");
}

DOMStatus DOMDocument::createDocumentFragment() const
{
    return DOMFailure::notImplemented("createDocumentFragment");
}

DOMStatus DOMDocument::createElementNS(const QString &, const QString &) const
{
    return DOMFailure::notImplemented("createElementNS");
}

DOMStatus DOMDocument::createEntityReference(const QString &) const
{
    return DOMFailure::notImplemented("createEntityReference");
}

DOMStatus DOMDocument::createProcessingInstruction(const QString &, const QString &) const
{
    return DOMFailure::notImplemented("createProcessingInstruction");
}

DOMStatus DOMDocument::getAttributes() const
{
    return DOMFailure::notImplemented("getAttributes");
}

DOMStatus DOMDocument::getChildNodes() const
{
    return DOMFailure::notImplemented("getChildNodes");
}

DOMStatus DOMDocument::getDoctype() const
{
    return DOMFailure::notImplemented("getDoctype");
}

// Gives a failure and not a null node, so callers can tell an operation that isn't provided from a
// search without a match.
DOMStatus DOMDocument::getElementById(const QString &) const
{
    return DOMFailure::notImplemented("getElementById");
}

DOMStatus DOMDocument::getElementsByTagName(const QString &) const
{
    return DOMFailure::notImplemented("getElementsByTagName");
}

DOMStatus DOMDocument::getElementsByTagNameNS(const QString &, const QString &) const
{
    return DOMFailure::notImplemented("getElementsByTagNameNS");
}

DOMStatus DOMDocument::getFirstChild() const
{
    return DOMFailure::notImplemented("getFirstChild");
}

DOMStatus DOMDocument::getImplementation() const
{
    return DOMFailure::notImplemented("getImplementation");
}

DOMStatus DOMDocument::getLastChild() const
{
    return DOMFailure::notImplemented("getLastChild");
}

DOMStatus DOMDocument::getLocalName() const
{
    return DOMFailure::notImplemented("getLocalName");
}

DOMStatus DOMDocument::getNamespaceURI() const
{
    return DOMFailure::notImplemented("getNamespaceURI");
}

DOMStatus DOMDocument::getNodeName() const
{
    return DOMFailure::notImplemented("getNodeName");
}

DOMStatus DOMDocument::getNodeType() const
{
    return DOMFailure::notImplemented("getNodeType");
}

DOMStatus DOMDocument::getNodeValue() const
{
    return DOMFailure::notImplemented("getNodeValue");
}

DOMStatus DOMDocument::getPrefix() const
{
    return DOMFailure::notImplemented("getPrefix");
}

DOMStatus DOMDocument::hasAttributes() const
{
    return DOMFailure::notImplemented("hasAttributes");
}

// DOMStatus wraps a bool, and value() of a failure reads false. Test ok() first, or the failure
// passes for a document without children.
DOMStatus DOMDocument::hasChildNodes() const
{
    return DOMFailure::notImplemented("hasChildNodes");
}

DOMStatus DOMDocument::importNode(bool) const
{
    return DOMFailure::notImplemented("importNode");
}

DOMStatus DOMDocument::insertBefore() const
{
    return DOMFailure::notImplemented("insertBefore");
}

DOMStatus DOMDocument::isSupported(const QString &, const QString &) const
{
    return DOMFailure::notImplemented("isSupported");
}

DOMStatus DOMDocument::normalize() const
{
    return DOMFailure::notImplemented("normalize");
}

DOMStatus DOMDocument::removeChild() const
{
    return DOMFailure::notImplemented("removeChild");
}

DOMStatus DOMDocument::replaceChild() const
{
    return DOMFailure::notImplemented("replaceChild");
}

DOMStatus DOMDocument::setNodeValue(const QString &) const
{
    return DOMFailure::notImplemented("setNodeValue");
}

DOMStatus DOMDocument::setPrefix(const QString &) const
{
    return DOMFailure::notImplemented("setPrefix");
}

} // namespace orvella
