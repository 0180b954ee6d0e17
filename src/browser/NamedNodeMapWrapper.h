#pragma once

#include "browser/AccessorHolder.h"
#include "browser/DOMResult.h"

namespace orvella {

// A node's attribute map, as long as the page gave when it was made. Its attributes are reached
// through the element; the map answers only their expressions.
class NamedNodeMapWrapper : public AccessorHolder
{
public:
    NamedNodeMapWrapper(const QString &expression, int length);

    int getLength() const { return m_length; }
    // The attribute's expression; "" outside 0 to length - 1.
    QString getItemAccessor(int index) const;

    DOMStatus item(int index) const;
    DOMStatus getNamedItem(const QString &name) const;
    DOMStatus getNamedItemNS(const QString &namespaceURI, const QString &localName) const;
    DOMStatus setNamedItem() const;
    DOMStatus setNamedItemNS() const;
    DOMStatus removeNamedItem(const QString &name) const;
    DOMStatus removeNamedItemNS(const QString &namespaceURI, const QString &localName) const;

private:
    int m_length;
};

} // namespace orvella
