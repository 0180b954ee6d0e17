/*
 * Declares the top of the document model: two mirrored subtrees, factories for new nodes, and a
 * long row of standard document operations. Callers enter through the root, document element or
 * body and go on from node to node in the wrappers. Operations returning DOMStatus report failure,
 * while the parent, sibling and owner getters answer with null, which is a proper result for a
 * document.
 */
#pragma once

#include "browser/AccessorHolder.h"
#include "browser/DOMResult.h"

#include <memory>

namespace orvella {

// Forward declarations are enough here, as the header only holds and returns references and shared
// pointers to these types.
class ElementWrapper;
class NodeWrapper;
class ScriptRunner;
class TextWrapper;

// The document a view shows, mirrored as two subtrees read at construction: the document
// element's and, apart, the body's, whose nodes therefore exist twice. It makes the orphans that
// insertions put into the page. Outlives its nodes; the view outlives it. Threads as NodeWrapper.
class DOMDocument : public AccessorHolder
{
public:
    // Runs script in the view at once, so the page's document must be there to be read.
    explicit DOMDocument(ScriptRunner &view);
    ~DOMDocument() override;
    // Not copyable: the nodes hold the address of the document that made them, and a copy would
    // share nodes that point to the original.
    DOMDocument(const DOMDocument &) = delete;
    DOMDocument &operator=(const DOMDocument &) = delete;

    // The node as mirrored, whatever its type; getDocumentElement narrows it to an element.
    const std::shared_ptr<NodeWrapper> &getRootNode() const { return m_rootNode; }
    // None when that node is no element.
    std::shared_ptr<ElementWrapper> getDocumentElement() const;
    // Taken from the separately mirrored body, so its wrappers are different objects from those
    // reached through getRootNode(), and a change made to one set does not update the other's
    // mirrored values.
    std::shared_ptr<ElementWrapper> getBodyElement() const;
    // Orphans; no script runs.
    std::shared_ptr<ElementWrapper> createElement(const QString &tagName);
    std::shared_ptr<TextWrapper> createTextNode(const QString &data);

    // A document is the top of its tree, so a walk upwards or sideways ends here.
    std::shared_ptr<NodeWrapper> getParentNode() const { return nullptr; }
    std::shared_ptr<NodeWrapper> getPreviousSibling() const { return nullptr; }
    std::shared_ptr<NodeWrapper> getNextSibling() const { return nullptr; }
    DOMDocument *getOwnerDocument() const { return nullptr; }

    // From here to setPrefix each operation returns the notImplemented failure and leaves page and
    // model as they are.
    DOMStatus appendChild() const;
    DOMStatus cloneNode(bool deep) const;
    DOMStatus createAttribute(const QString &name) const;
    DOMStatus createAttributeNS(const QString &namespaceURI, const QString &qualifiedName) const;
    DOMStatus createCDATASection(const QString &data) const;
    DOMStatus createComment(const QString &data) const;
    DOMStatus createDocumentFragment() const;
    DOMStatus createElementNS(const QString &namespaceURI, const QString &qualifiedName) const;
    DOMStatus createEntityReference(const QString &name) const;
    DOMStatus createProcessingInstruction(const QString &target, const QString &data) const;
    DOMStatus getAttributes() const;
    DOMStatus getChildNodes() const;
    DOMStatus getDoctype() const;
    DOMStatus getElementById(const QString &elementId) const;
    DOMStatus getElementsByTagName(const QString &tagName) const;
    DOMStatus getElementsByTagNameNS(const QString &namespaceURI, const QString &localName) const;
    DOMStatus getFirstChild() const;
    DOMStatus getImplementation() const;
    DOMStatus getLastChild() const;
    DOMStatus getLocalName() const;
    DOMStatus getNamespaceURI() const;
    DOMStatus getNodeName() const;
    DOMStatus getNodeType() const;
    DOMStatus getNodeValue() const;
    DOMStatus getPrefix() const;
    DOMStatus hasAttributes() const;
    DOMStatus hasChildNodes() const;
    DOMStatus importNode(bool deep) const;
    DOMStatus insertBefore() const;
    DOMStatus isSupported(const QString &feature, const QString &version) const;
    DOMStatus normalize() const;
    DOMStatus removeChild() const;
    DOMStatus replaceChild() const;
    DOMStatus setNodeValue(const QString &value) const;
    DOMStatus setPrefix(const QString &prefix) const;

private:
    // Not owned.
    ScriptRunner &m_view;
    std::shared_ptr<NodeWrapper> m_rootNode;
    std::shared_ptr<NodeWrapper> m_bodyNode;
};

} // namespace orvella
