#pragma once

#include "browser/NodeWrapper.h"

#include <QMap>

#include <vector>

namespace orvella {

class AttrWrapper;

// An element of the page, or an orphan one made by the document: its attribute values then wait
// in the pending attributes until it is inserted. Threads as NodeWrapper.
class ElementWrapper : public NodeWrapper
{
public:
    ElementWrapper(ScriptRunner &view,
                   const QString &expression,
                   DOMDocument *document,
                   const std::shared_ptr<NodeWrapper> &parent,
                   const QString &tagName = QString());

    void mirror() override;

    const QString &getTagName() const { return m_tagName; }
    DOMResult<QString> getAttribute(const QString &name) const;
    // True when the page answers "true" in any letter case.
    DOMResult<bool> hasAttribute(const QString &name) const;
    // The first attribute node of that name, ignoring case; none for none.
    std::shared_ptr<AttrWrapper> getAttributeNode(const QString &name) const;
    // Nothing for a null name or value. An orphan keeps the pair for its creation; an element in
    // the page takes it and its attribute node follows.
    void setAttribute(const QString &name, const QString &value);
    // Every descendant element whose tag name is the name exactly, depth first in document
    // order; none (not an empty list) without a match or without children.
    std::optional<NodeListWrapper> getElementsByTagName(const QString &name) const;

    QString getCreateString() const override;
    // An orphan that gets an expression drops its pending attributes.
    void setNodeAccessor(const QString &expression) override;
    void rectreateAttrs();
    void populateElementVector(const QString &name, std::vector<std::shared_ptr<NodeWrapper>> &found) const;

    DOMStatus getAttributeNS(const QString &namespaceURI, const QString &localName) const;
    DOMStatus getAttributeNodeNS(const QString &namespaceURI, const QString &localName) const;
    DOMStatus getElementsByTagNameNS(const QString &namespaceURI, const QString &localName) const;
    DOMStatus hasAttributeNS(const QString &namespaceURI, const QString &localName) const;
    DOMStatus setAttributeNS(const QString &namespaceURI, const QString &qualifiedName, const QString &value);
    DOMStatus removeAttributeNS(const QString &namespaceURI, const QString &localName);
    DOMStatus setAttributeNodeNS();
    DOMStatus removeAttribute(const QString &name);
    DOMStatus removeAttributeNode();
    DOMStatus setAttributeNode();

private:
    std::shared_ptr<AttrWrapper> getAtrrWrapperByName(const QString &name) const;

    std::optional<std::vector<std::shared_ptr<AttrWrapper>>> m_attributeNodes;
    QString m_tagName;
    std::optional<QMap<QString, QString>> m_pendingAttributes;
};

} // namespace orvella
