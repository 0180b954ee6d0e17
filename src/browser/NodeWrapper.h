#pragma once

#include "browser/AccessorHolder.h"
#include "browser/DOMResult.h"
#include "browser/NodeListWrapper.h"

#include <memory>
#include <optional>

namespace orvella {

class DOMDocument;
class NamedNodeMapWrapper;
class ScriptRunner;

// A node of the page a view shows, mirrored: made with its expression, a wrapper reads its whole
// subtree and attribute map through scripts at once, and reads a node's children again after
// each change of them. The mirror's readers run no script; everything else builds a short script
// and runs it through the view. A node without an expression (an orphan) is not in the page: its
// creation script puts a new node there when it is inserted.
//
// Nodes are shared: a parent holds its children, a child knows its parent and siblings weakly.
// The view and the owner document are not owned and outlive the nodes. Plain C++; the caller's
// thread, each script blocking it as the view's runJS does.
class NodeWrapper : public AccessorHolder, public std::enable_shared_from_this<NodeWrapper>
{
public:
    enum NodeType : short { ELEMENT_NODE = 1, ATTRIBUTE_NODE = 2, TEXT_NODE = 3 };

    NodeWrapper(ScriptRunner &view,
                const QString &expression,
                short nodeType,
                DOMDocument *document,
                const std::shared_ptr<NodeWrapper> &parent);
    ~NodeWrapper() override;

    // Reads the subtree and the attribute map; nothing for an orphan. NodeFactory calls it.
    virtual void mirror();

    std::shared_ptr<NodeWrapper> getParentNode() const { return m_parent.lock(); }
    std::shared_ptr<NodeWrapper> getPreviousSibling() const { return m_previousSibling.lock(); }
    std::shared_ptr<NodeWrapper> getNextSibling() const { return m_nextSibling.lock(); }
    const QString &getNodeName() const { return m_nodeName; }
    const QString &getLocalName() const { return m_nodeName; }
    short getNodeType() const { return m_nodeType; }
    DOMDocument *getOwnerDocument() const { return m_document; }
    // None before the map is read, and for an orphan.
    const NamedNodeMapWrapper *getAttributes() const { return m_attributes.get(); }
    bool hasAttributes() const;
    // Empty for a node without a child list.
    const NodeListWrapper &getChildNodes() const;
    bool hasChildNodes() const { return getChildrenCount() > 0; }
    std::shared_ptr<NodeWrapper> getFirstChild() const;
    std::shared_ptr<NodeWrapper> getLastChild() const;
    int getChildrenCount() const;
    // The node object's position among the children; -1 when absent or none.
    int getChildIndex(const std::shared_ptr<NodeWrapper> &child) const;
    std::shared_ptr<NodeWrapper> getNodeWrapper(int index) const;
    bool isOrphan() const { return getNodeAccessor().isNull(); }

    DOMResult<QString> getNodeValue() const;
    virtual DOMStatus setNodeValue(const QString &value);
    DOMStatus normalize();
    void redefineChildNodes();
    void createAttributes();

    // The child now at the insertion's place (none when the reference child is not among the
    // children, or an orphan creates nothing).
    DOMResult<std::shared_ptr<NodeWrapper>> insertBefore(const std::shared_ptr<NodeWrapper> &newChild,
                                                         const std::shared_ptr<NodeWrapper> &refChild);
    DOMResult<std::shared_ptr<NodeWrapper>> appendChild(const std::shared_ptr<NodeWrapper> &newChild);
    // The very object passed, now an orphan.
    DOMResult<std::shared_ptr<NodeWrapper>> removeChild(const std::shared_ptr<NodeWrapper> &oldChild);
    // The old child's fresh wrapper, now an orphan.
    DOMResult<std::shared_ptr<NodeWrapper>> replaceChild(const std::shared_ptr<NodeWrapper> &newChild,
                                                         const std::shared_ptr<NodeWrapper> &oldChild);

    // The script that makes this orphan in the page as the variable newNode; null when it cannot.
    virtual QString getCreateString() const;

    DOMStatus cloneNode(bool deep) const;
    DOMStatus getNamespaceURI() const;
    DOMStatus getPrefix() const;
    DOMStatus setPrefix(const QString &prefix);
    DOMStatus isSupported(const QString &feature, const QString &version) const;

protected:
    ScriptRunner &view() const { return m_view; }

private:
    ScriptRunner &m_view;
    std::weak_ptr<NodeWrapper> m_parent;
    std::weak_ptr<NodeWrapper> m_previousSibling;
    std::weak_ptr<NodeWrapper> m_nextSibling;
    QString m_childListExpression;
    QString m_nodeName;
    std::unique_ptr<NamedNodeMapWrapper> m_attributes;
    std::optional<NodeListWrapper> m_children;
    DOMDocument *m_document;
    short m_nodeType;
};

} // namespace orvella
