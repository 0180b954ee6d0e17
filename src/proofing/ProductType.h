#pragma once

#include <QString>

#include <compare>
#include <optional>

namespace orvella {

// One portfolio product kind of the lab's portfolio catalogue. A value type, equal and ordered by
// its identifier alone.
class ProductType
{
public:
    static constexpr int PORTFOLIO_PRODUCT = 1;
    static constexpr int INDIVIDUAL_PRODUCT = 2;

    // Throws DigitalException "Product Type Identifier cannot be null" without an identifier. A null
    // name is kept as the empty text.
    ProductType(std::optional<int> iden, const QString &name);

    int getIden() const { return m_iden; }
    const QString &getName() const { return m_name; }

    bool isPortfolioProduct() const { return m_iden == PORTFOLIO_PRODUCT; }
    bool isIndividualProduct() const { return m_iden == INDIVIDUAL_PRODUCT; }

    bool operator==(const ProductType &other) const { return m_iden == other.m_iden; }
    std::strong_ordering operator<=>(const ProductType &other) const { return m_iden <=> other.m_iden; }
    // -1, 0 or 1.
    int compareTo(const ProductType &other) const;

private:
    int m_iden;
    QString m_name;
};

} // namespace orvella
