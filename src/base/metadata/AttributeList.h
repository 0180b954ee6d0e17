#pragma once

#include <QList>
#include <QString>

namespace orvella {

// The attributes of one start tag, in document order; what a reader receives and what a writer
// writes. A value type.
class AttributeList
{
public:
    struct Attribute
    {
        QString namespaceUri;
        QString localName;
        QString qualifiedName; // the written name when the local name is empty
        QString type;          // "CDATA" or empty
        QString value;
    };

    void addAttribute(const QString &namespaceUri,
                      const QString &localName,
                      const QString &qualifiedName,
                      const QString &type,
                      const QString &value);
    // An attribute without namespace, named by the name both locally and qualified, of type CDATA.
    void addAttribute(const QString &name, const QString &value);

    int getLength() const { return int(m_attributes.size()); }
    bool isEmpty() const { return m_attributes.isEmpty(); }
    const Attribute &at(int index) const { return m_attributes.at(index); }
    const QList<Attribute> &attributes() const { return m_attributes; }

    // The value of the first attribute of that qualified name; null when there is none.
    QString getValue(const QString &qualifiedName) const;

    void clear() { m_attributes.clear(); }

private:
    QList<Attribute> m_attributes;
};

} // namespace orvella
