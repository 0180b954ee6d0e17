#pragma once

#include <QString>

namespace orvella {

// What one extraction of a zip archive may write: the bytes of all its entries together, the
// number of its entries and the bytes of any one entry. An archive whose entries declare more is
// refused before anything is written; one whose data inflates past what its entries declared is
// stopped where it passes the budget. The extraction also never writes more than the free space
// of its target.
//
// The default budget grows with the archive, so that only archives that unpack to far more than
// they hold are refused: real backups are mostly JPEG proxies (no gain from deflate) and XML records
// (a tenth of their size at best), and a lab's catalogue archive is one XML document. Every value
// is named here and nowhere else.
struct ArchiveBudget
{
    // Every archive may unpack to this much, and to this many times its own size above it.
    static constexpr qint64 kFloorBytes = qint64(64) << 20;
    static constexpr qint64 kSizeMultiple = 200;
    // However large the archive.
    static constexpr qint64 kCeilingBytes = qint64(32) << 30;
    // The largest file of a project (a record, a proxy, an album page) is a few megabytes.
    static constexpr qint64 kMaxEntryBytes = qint64(1) << 30;
    // Every archive may hold this many entries, and one more for each share of its own size above
    // it: an entry of a real backup is its record or proxy, never nearly empty. A project of 15,000
    // images (record, thumbnail and low-resolution proxy each) stays below the floor.
    static constexpr qint64 kFloorEntries = 50000;
    static constexpr qint64 kArchiveBytesPerEntry = 1024;
    static constexpr qint64 kCeilingEntries = 1000000;

    qint64 totalBytes = 0;
    qint64 entries = 0;
    qint64 entryBytes = 0;

    // The default budget of an archive file of that many bytes.
    static ArchiveBudget forArchive(qint64 archiveBytes);

    // A number of bytes as a refusal names it ("200.00 MiB").
    static QString describeBytes(qint64 bytes);
};

} // namespace orvella
