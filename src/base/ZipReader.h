#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct zip;

class QIODevice;

namespace orvella {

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

    // Zero once closed.
    qint64 entryCount() const;
    IoResult<Entry> entry(qint64 index) const;

    // The whole entry of that exact name in memory; failure when absent, unreadable or larger
    // than an archive's entry may be (ArchiveBudget::kMaxEntryBytes).
    IoResult<QByteArray> readEntry(const QString &entryName) const;

    // Streams the entry's data into the open device, checking it against its checksum on the
    // way; a failure to close the entry after all data was read is only logged. The data stops
    // with a failure naming the archive once it passes maxBytes, whatever the entry declared.
    IoStatus extractEntry(qint64 index, QIODevice &output, qint64 maxBytes) const;

    // Later calls find no entries. In the delete mode the archive file is removed here.
    IoStatus close();

private:
    ZipReader(const QString &zipPath, struct zip *archive, OpenMode mode);

    // Reads the entry's data to its end or to the first failure, the sink's included, handing
    // each chunk to the sink.
    IoStatus readData(qint64 index,
                      const QString &name,
                      qint64 maxBytes,
                      const std::function<IoStatus(const char *data, qint64 size)> &sink) const;

    QString m_path;
    QByteArray m_bytes;              // what an archive in memory reads
    struct zip *m_archive = nullptr; // owned; null once closed
    OpenMode m_mode = OpenMode::Read;
};

} // namespace orvella
