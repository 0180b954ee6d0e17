/*
 * Names attributes of a node's map by script expression without running any script. The length is
 * the one handed to the constructor and is not read again, so index checks go by that number. The
 * lookup and change calls hand back a not-implemented failure carrying their own name and touch
 * neither the map nor the page.
 */
#include "browser/NamedNodeMapWrapper.h"

namespace orvella {

NamedNodeMapWrapper::NamedNodeMapWrapper(const QString &expression, int length)
    : AccessorHolder(expression)
    , m_length(length)
{}

QString NamedNodeMapWrapper::getItemAccessor(int index) const
{
    if (index < 0 || index >= m_length)
        return QString("");
    // Only an index that passed the check gets here: with length 2, index 1 gives the map's
    // expression followed by ".item(1)".
    return getNodeAccessor() + QLatin1String(".item(") + QString::number(index) + QLatin1Char(')');
}

DOMStatus NamedNodeMapWrapper::item(int) const
{
    return DOMFailure::notImplemented("item");
}

DOMStatus NamedNodeMapWrapper::getNamedItem(const QString &) const
{
    return DOMFailure::notImplemented("getNamedItem");
}

DOMStatus NamedNodeMapWrapper::getNamedItemNS(const QString &, const QString &) const
{
    return DOMFailure::notImplemented("getNamedItemNS");
}

DOMStatus NamedNodeMapWrapper::setNamedItem() const
{
    return DOMFailure::notImplemented("setNamedItem");
}

DOMStatus NamedNodeMapWrapper::setNamedItemNS() const
{
    return DOMFailure::notImplemented("setNamedItemNS");
}

DOMStatus NamedNodeMapWrapper::removeNamedItem(const QString &) const
{
    return DOMFailure::notImplemented("removeNamedItem");
}

DOMStatus NamedNodeMapWrapper::removeNamedItemNS(const QString &, const QString &) const
{
    return DOMFailure::notImplemented("removeNamedItemNS");
}

} // namespace orvella
