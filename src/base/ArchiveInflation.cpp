/*
 * Keeps the running total for one archive and refuses a chunk before it is counted if it would
 * pass a bound. The caller tracks each entry's own bytes and passes them to take.
 */
#include "base/ArchiveInflation.h"

#include <algorithm>

namespace orvella {

// The limit is fixed here: 1 MiB at ratio 50 with an 8 MiB floor allows 50 MiB, or 30 if capBytes
// is 30 MiB.
ArchiveInflation::ArchiveInflation(const ArchiveBudget &budget,
                                   const QString &archivePath,
                                   qint64 archiveBytes,
                                   qint64 capBytes)
    : m_budget(budget)
    , m_archivePath(archivePath)
    , m_allowed(std::min(budget.inflatedLimit(archiveBytes), capBytes))
{}

IoStatus ArchiveInflation::take(const QString &entryName, qint64 entrySoFar, qint64 chunkBytes)
{
    if (entrySoFar + chunkBytes > m_budget.entryBytes)
        return IoStatus::failure(m_archivePath,
                                 QStringLiteral("the entry %1 unpacks to more than the %2 allowed")
                                     .arg(entryName, ArchiveBudget::describeBytes(m_budget.entryBytes)));
    // Reaching the limit exactly is still accepted.
    if (m_inflated + chunkBytes > m_allowed)
        return overTotal();
    m_inflated += chunkBytes;
    return IoStatus::success();
}

IoStatus ArchiveInflation::overTotal() const
{
    return IoStatus::failure(m_archivePath,
                             QStringLiteral("it unpacks to more than the %1 allowed")
                                 .arg(ArchiveBudget::describeBytes(m_allowed)));
}

} // namespace orvella
