/*
 * Appends attributes in call order and finds values by a linear scan. Names are not checked for
 * duplicates, so a repeated one is kept but getValue does not reach it.
 */
#include "base/metadata/AttributeList.h"

namespace orvella {

void AttributeList::addAttribute(const QString &namespaceUri,
                                 const QString &localName,
                                 const QString &qualifiedName,
                                 const QString &type,
                                 const QString &value)
{
    m_attributes.append(Attribute{namespaceUri, localName, qualifiedName, type, value});
}

void AttributeList::addAttribute(const QString &name, const QString &value)
{
    addAttribute(QString(""), name, name, QStringLiteral("CDATA"), value);
}

QString AttributeList::getValue(const QString &qualifiedName) const
{
    for (const Attribute &attribute : m_attributes) {
        if (attribute.qualifiedName == qualifiedName)
            return attribute.value;
    }
    // Null, not merely empty, because MetadataReader's attributeValue variants test isNull to
    // choose the default.
    return QString();
}

} // namespace orvella
