#pragma once

#include <QCache>
#include <QPixmap>

namespace orvella {

// The grid's pixmaps of thumbnails, keyed by the record's proxy version (ImageProxies::version),
// which changes with every write of a proxy: a rewritten thumbnail is simply a miss. Bounded by
// the bytes the pixmaps hold; the least recently used go first. A picture that could not be read
// is kept as a null pixmap, so it is not asked for again until it is rewritten. GUI thread.
class ThumbnailCache
{
public:
    // 64 MB: well over a full screen of 125-pixel thumbnails at any window size.
    static constexpr qint64 DEFAULT_MAX_BYTES = 64LL * 1024 * 1024;

    explicit ThumbnailCache(qint64 maxBytes = DEFAULT_MAX_BYTES);

    // None on a miss.
    const QPixmap *find(quint64 version) const;
    void insert(quint64 version, const QPixmap &pixmap);
    void clear();

    qint64 bytes() const { return m_cache.totalCost(); }
    // The most bytes held at any time since the cache was made.
    qint64 peakBytes() const { return m_peakBytes; }
    int count() const { return int(m_cache.count()); }

private:
    QCache<quint64, QPixmap> m_cache;
    qint64 m_peakBytes = 0;
};

} // namespace orvella
