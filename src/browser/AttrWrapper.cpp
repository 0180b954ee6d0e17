/*
 * Copies an attribute's state out of the page through script property reads and writes a new value
 * back the same way. Both directions need a node accessor, so an orphan is left as it is or
 * refused.
 */
#include "browser/AttrWrapper.h"

#include "base/NumberText.h"
#include "browser/ElementWrapper.h"
#include "browser/JSAccessors.h"

namespace orvella {

AttrWrapper::AttrWrapper(ScriptRunner &view,
                         const QString &expression,
                         DOMDocument *document,
                         const std::shared_ptr<ElementWrapper> &ownerElement)
    : NodeWrapper(view, expression, ATTRIBUTE_NODE, document, nullptr)
    , m_ownerElement(ownerElement)
{}

void AttrWrapper::mirror()
{
    if (isOrphan())
        return;
    NodeWrapper::mirror();
    m_name = JSAccessors::getProperty(view(), getNodeAccessor(), QStringLiteral("name"));
    m_value = JSAccessors::getProperty(view(), getNodeAccessor(), QStringLiteral("value"));
    // The page's answer arrives as text, so it is turned into a bool here.
    m_specified = NumberText::isTrue(
        JSAccessors::getProperty(view(), getNodeAccessor(), QStringLiteral("specified")));
}

DOMStatus AttrWrapper::setValue(const QString &value)
{
    if (isOrphan())
        return DOMFailure::notFound("setValue");
    JSAccessors::setProperty(view(), getNodeAccessor(), QStringLiteral("value"), value);
    // Read back rather than copied from the argument, so m_value holds what the page made of it.
    m_value = JSAccessors::getProperty(view(), getNodeAccessor(), QStringLiteral("value"));
    return true;
}

} // namespace orvella
