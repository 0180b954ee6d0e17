#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct zip;

class QIODevice;

namespace orvella {

class ArchiveInflation;
struct ArchiveBudget;

// An existing zip archive opened for reading. Entry names are given as UTF-8 (names stored in
// the old DOS code page are converted) and always use "/".
//
// Not thread-safe: one thread at a time uses a reader.
class ZipReader
{
public:
    enum class OpenMode {
        Read,
        // The archive file is deleted when the reader is closed or destroyed.
        ReadAndDeleteAfter,
    };

    struct Entry
    {
        QString name;
        bool isFolder = false;       // the name ends with "/"
        bool isSymbolicLink = false; // stored with the unix link type in its attributes
        qint64 size = 0;             // uncompressed
    };

    // Fails for a missing file and for one that is not a zip archive.
    static IoResult<std::unique_ptr<ZipReader>> open(const QString &zipPath);
    static IoResult<std::unique_ptr<ZipReader>> open(const QString &zipPath, OpenMode mode);
    // An archive held in memory (an entry of another archive); the name stands for its path in
    // failures.
    static IoResult<std::unique_ptr<ZipReader>> openBytes(const QByteArray &bytes, const QString &name);
    ~ZipReader();

    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    const QString &path() const { return m_path; }
    // The size of the archive file (or of the bytes in memory) when it was opened.
    qint64 archiveBytes() const { return m_archiveBytes; }

    // Zero once closed.
    qint64 entryCount() const;
    // Whether an entry has exactly that name; found through the archive's own index, so asking
    // is cheap however many entries it holds.
    bool hasEntry(const QString &entryName) const;
    IoResult<Entry> entry(qint64 index) const;

    // The whole entry of that exact name in memory; failure when absent or unreadable, and once
    // its data passes what the budget lets one entry of this archive inflate to (whatever the
    // entry declared), so no more than that is ever held. An XML document is read with the
    // budget's forDocument().
    IoResult<QByteArray> readEntry(const QString &entryName, const ArchiveBudget &budget) const;

    // Streams the entry's data into the open device, checking it against its checksum on the
    // way; a failure to close the entry after all data was read is only logged. Every chunk is
    // counted by the inflation before it is written: the data stops with its failure once it
    // passes the budget, whatever the entry declared.
    IoStatus extractEntry(qint64 index, QIODevice &output, ArchiveInflation &inflation) const;

    // Later calls find no entries. In the delete mode the archive file is removed here.
    IoStatus close();

private:
    ZipReader(const QString &zipPath, struct zip *archive, OpenMode mode);

    // Reads the entry's data to its end or to the first failure, the sink's included, handing
    // each chunk to the sink.
    IoStatus readData(qint64 index,
                      const QString &name,
                      ArchiveInflation &inflation,
                      const std::function<IoStatus(const char *data, qint64 size)> &sink) const;

    QString m_path;
    qint64 m_archiveBytes = 0;
    QByteArray m_bytes;              // what an archive in memory reads
    struct zip *m_archive = nullptr; // owned; null once closed
    OpenMode m_mode = OpenMode::Read;
};

} // namespace orvella
