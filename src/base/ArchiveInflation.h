#pragma once

#include "base/ArchiveBudget.h"
#include "base/IoResult.h"

#include <QString>

#include <limits>

namespace orvella {

// What one reading of an archive (an extraction, or one entry read into memory) has inflated,
// held against the budget of its kind. Every chunk of entry data is counted here before it is
// written or kept, so an entry whose headers declare less than its data holds gets no further
// than a truthful one.
//
// Not thread-safe: it belongs to the one reading.
class ArchiveInflation
{
public:
    // archivePath names the archive in refusals; archiveBytes is the size of the file the data
    // comes from (for an archive inside another, the outer one), against which the ratio counts.
    // At most capBytes are inflated whatever the budget allows (the free space of the target).
    ArchiveInflation(const ArchiveBudget &budget,
                     const QString &archivePath,
                     qint64 archiveBytes,
                     qint64 capBytes = std::numeric_limits<qint64>::max());

    const ArchiveBudget &budget() const { return m_budget; }
    // The bytes all entries together may inflate to.
    qint64 allowedBytes() const { return m_allowed; }
    // The bytes counted so far.
    qint64 inflatedBytes() const { return m_inflated; }

    // Counts a chunk of the named entry, of which entrySoFar bytes came before it: a failure
    // naming the archive once the entry or all entries together pass their bounds.
    IoStatus take(const QString &entryName, qint64 entrySoFar, qint64 chunkBytes);

    // The refusal of an archive that unpacks to more than allowedBytes.
    IoStatus overTotal() const;

private:
    const ArchiveBudget m_budget;
    const QString m_archivePath;
    const qint64 m_allowed;
    qint64 m_inflated = 0;
};

} // namespace orvella
