/*
 * Orders page sizes by text first, so "10x8" comes before "8x10" whatever their widths; the
 * measures only break ties.
 */
#include "proofing/ProductSize.h"

namespace orvella {

int ProductSize::compareTo(const ProductSize &other) const
{
    const int bySize = QString::compare(m_size, other.m_size);
    if (bySize != 0)
        return bySize < 0 ? -1 : 1;
    if (m_width != other.m_width)
        return m_width < other.m_width ? -1 : 1;
    if (m_height != other.m_height)
        return m_height < other.m_height ? -1 : 1;
    return 0;
}

} // namespace orvella
