#pragma once

#include "browser/NodeWrapper.h"

namespace orvella {

class ElementWrapper;

// An attribute of an element in the page, with the name, value and specified flag read when the
// element's attributes were mirrored. Threads as NodeWrapper.
class AttrWrapper : public NodeWrapper
{
public:
    AttrWrapper(ScriptRunner &view,
                const QString &expression,
                DOMDocument *document,
                const std::shared_ptr<ElementWrapper> &ownerElement);

    // Also reads the name, value and specified flag.
    void mirror() override;

    const QString &getName() const { return m_name; }
    const QString &getValue() const { return m_value; }
    bool getSpecified() const { return m_specified; }
    std::shared_ptr<ElementWrapper> getOwnerElement() const { return m_ownerElement.lock(); }
    // Writes the value into the page and reads it back.
    DOMStatus setValue(const QString &value);
    // The value the owner element has just given the page.
    void setMirroredValue(const QString &value) { m_value = value; }

private:
    bool m_specified = false;
    QString m_name;
    std::weak_ptr<ElementWrapper> m_ownerElement;
    QString m_value;
};

} // namespace orvella
