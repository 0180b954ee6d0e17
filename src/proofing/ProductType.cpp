/*
 * Builds and orders product types by identifier.
 */
#include "proofing/ProductType.h"

#include "proofing/DigitalException.h"

namespace orvella {

ProductType::ProductType(std::optional<int> iden, const QString &name)
    : m_iden(iden ? *iden : 0)
    , m_name(name.isNull() ? QStringLiteral("") : name)
{
    // The 0 from the initialiser does not get out: the throw ends the construction.
    if (!iden)
        throw DigitalException(QStringLiteral("Product Type Identifier cannot be null"));
}

int ProductType::compareTo(const ProductType &other) const
{
    return m_iden < other.m_iden ? -1 : (m_iden > other.m_iden ? 1 : 0);
}

} // namespace orvella
