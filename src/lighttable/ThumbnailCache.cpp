/*
 * Keeps pixmaps in a QCache whose costs are their sizes in bytes, so the cache's limit bounds
 * memory.
 */
#include "lighttable/ThumbnailCache.h"

#include <algorithm>

namespace orvella {

ThumbnailCache::ThumbnailCache(qint64 maxBytes)
    : m_cache(maxBytes)
{}

const QPixmap *ThumbnailCache::find(quint64 version) const
{
    return m_cache.object(version);
}

void ThumbnailCache::insert(quint64 version, const QPixmap &pixmap)
{
    const qint64 cost = std::max<qint64>(1, qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8);
    // The cache owns this copy and may delete it on any later insert, so pointers from find are
    // short-lived.
    m_cache.insert(version, new QPixmap(pixmap), cost);
    m_peakBytes = std::max(m_peakBytes, m_cache.totalCost());
}

void ThumbnailCache::clear()
{
    m_cache.clear();
}

} // namespace orvella
