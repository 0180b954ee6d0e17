#include "base/ArchiveBudget.h"

#include <QLocale>

#include <algorithm>
#include <limits>

namespace orvella {

ArchiveBudget ArchiveBudget::forArchive(qint64 archiveBytes)
{
    const qint64 size = std::max<qint64>(archiveBytes, 0);
    const qint64 multiple
        = size > std::numeric_limits<qint64>::max() / kSizeMultiple ? kCeilingBytes : size * kSizeMultiple;
    ArchiveBudget budget;
    budget.totalBytes = std::clamp(multiple, kFloorBytes, kCeilingBytes);
    budget.entries = std::clamp(size / kArchiveBytesPerEntry, kFloorEntries, kCeilingEntries);
    budget.entryBytes = kMaxEntryBytes;
    return budget;
}

QString ArchiveBudget::describeBytes(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes);
}

} // namespace orvella
