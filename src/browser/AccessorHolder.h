#pragma once

#include <QString>

namespace orvella {

// What the document model knows a page object by: the script expression that reaches it from
// the page's document, positional and so valid only while the page's structure along it stays.
// Null for a node that is not in the page (an orphan).
class AccessorHolder
{
public:
    explicit AccessorHolder(const QString &expression = QString())
        : m_expression(expression)
    {}
    virtual ~AccessorHolder() = default;

    const QString &getNodeAccessor() const { return m_expression; }
    virtual void setNodeAccessor(const QString &expression) { m_expression = expression; }

private:
    QString m_expression;
};

} // namespace orvella
