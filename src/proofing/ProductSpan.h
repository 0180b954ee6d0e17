#pragma once

#include <QString>

#include <compare>

namespace orvella {

// The number of images one sheet page of a portfolio template holds. A value type.
class ProductSpan
{
public:
    explicit ProductSpan(int span)
        : m_span(span)
    {}

    int span() const { return m_span; }
    // The decimal number.
    QString toString() const { return QString::number(m_span); }

    bool operator==(const ProductSpan &other) const { return m_span == other.m_span; }
    std::strong_ordering operator<=>(const ProductSpan &other) const { return m_span <=> other.m_span; }
    // -1, 0 or 1; a missing span (anything that is not a span) orders before, giving 1.
    int compareTo(const ProductSpan *other) const;

private:
    int m_span;
};

} // namespace orvella
