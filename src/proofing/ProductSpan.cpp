/*
 * Compares spans by their number and places a missing one first.
 */
#include "proofing/ProductSpan.h"

namespace orvella {

int ProductSpan::compareTo(const ProductSpan *other) const
{
    if (!other)
        return 1;
    return m_span < other->m_span ? -1 : (m_span > other->m_span ? 1 : 0);
}

} // namespace orvella
