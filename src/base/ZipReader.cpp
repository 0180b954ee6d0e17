/*
 * Reads a zip archive through libzip, from a file or from bytes in memory. entry and extractEntry
 * address entries by index, hasEntry and readEntry by name. readEntry and extractEntry both go
 * through readData, which counts each chunk against an ArchiveInflation before passing it to a
 * sink, so they differ mainly in where the data lands. A null m_archive means closed, and the
 * lookups and reads fail or find nothing before libzip is called with it.
 */
#include "base/ZipReader.h"

#include "base/Console.h"
#include "base/ArchiveBudget.h"
#include "base/ArchiveInflation.h"
#include "base/ZipErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <zip.h>

#include <sys/stat.h>

namespace orvella {

namespace {

constexpr zip_uint64_t readChunkBytes = 64 * 1024;

QString entryFailure(const QString &entryName, const QString &reason)
{
    return entryName + QLatin1String(": ") + reason;
}

} // namespace

IoResult<std::unique_ptr<ZipReader>> ZipReader::open(const QString &zipPath)
{
    return open(zipPath, OpenMode::Read);
}

IoResult<std::unique_ptr<ZipReader>> ZipReader::open(const QString &zipPath, OpenMode mode)
{
    if (zipPath.isEmpty())
        return IoStatus::failure(QStringLiteral("zip file is null"));
    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &errorCode);
    if (!archive)
        return IoStatus::failure(zipPath, zipErrorText(errorCode));
    std::unique_ptr<ZipReader> reader(new ZipReader(zipPath, archive, mode));
    reader->m_archiveBytes = QFileInfo(zipPath).size();
    return reader;
}

IoResult<std::unique_ptr<ZipReader>> ZipReader::openBytes(const QByteArray &bytes, const QString &name)
{
    // Read mode matters here: the name need not be a path on disk, and the delete mode would have
    // close remove a file called that.
    std::unique_ptr<ZipReader> reader(new ZipReader(name, nullptr, OpenMode::Read));
    reader->m_bytes = bytes;
    reader->m_archiveBytes = bytes.size();
    zip_error_t error;
    zip_error_init(&error);
    // The source reads the reader's own copy, which lives as long as the archive.
    zip_source_t *source = zip_source_buffer_create(reader->m_bytes.constData(),
                                                    zip_uint64_t(reader->m_bytes.size()), 0, &error);
    if (source)
        reader->m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    const QString reason = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    // libzip takes over the source only when the open succeeds; after a failure it is still the
    // caller's and is freed here. A source that could not be made lands in the same branch.
    if (!reader->m_archive) {
        if (source)
            zip_source_free(source);
        return IoStatus::failure(name, reason);
    }
    return reader;
}

ZipReader::ZipReader(const QString &zipPath, zip_t *archive, OpenMode mode)
    : m_path(zipPath)
    , m_archive(archive)
    , m_mode(mode)
{}

// Runs before the members go, so m_bytes is still there while libzip closes an archive that reads
// from it. The status is dropped; a caller who needs it calls close first.
ZipReader::~ZipReader()
{
    if (m_archive)
        close();
}

// The 0 of a closed reader also serves entry and extractEntry: every index then falls out of range
// before the null archive reaches libzip.
qint64 ZipReader::entryCount() const
{
    return m_archive ? qint64(zip_get_num_entries(m_archive, 0)) : 0;
}

bool ZipReader::hasEntry(const QString &entryName) const
{
    return m_archive && zip_name_locate(m_archive, entryName.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

IoResult<ZipReader::Entry> ZipReader::entry(qint64 index) const
{
    if (index < 0 || index >= entryCount())
        return IoStatus::failure(m_path, QStringLiteral("No entry %1").arg(index));
    const zip_uint64_t at = zip_uint64_t(index);
    zip_stat_t stat;
    if (zip_stat_index(m_archive, at, ZIP_FL_ENC_GUESS, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
        return IoStatus::failure(m_path, QString::fromUtf8(zip_strerror(m_archive)));

    Entry entry;
    entry.name = QString::fromUtf8(stat.name);
    entry.isFolder = entry.name.endsWith(QLatin1Char('/'));
    entry.size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // For a unix entry the upper 16 bits hold the file mode: attributes of 0xA1FF0000 give 0xA1FF,
    // octal 120777, whose type bits 120000 are S_IFLNK. When the attributes cannot be read, the
    // entry counts as no link.
    if (zip_file_get_external_attributes(m_archive, at, 0, &system, &attributes) == 0)
        entry.isSymbolicLink = system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
    return entry;
}

IoResult<QByteArray> ZipReader::readEntry(const QString &entryName, const ArchiveBudget &budget) const
{
    if (!m_archive)
        return IoStatus::failure(m_path, QStringLiteral("The zip file is closed"));
    const zip_int64_t index = zip_name_locate(m_archive, entryName.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        return IoStatus::failure(entryFailure(entryName, QStringLiteral("No such entry in ") + m_path));
    QByteArray bytes;
    ArchiveInflation inflation(budget, m_path, m_archiveBytes);
    const IoStatus read = readData(index, entryName, inflation, [&bytes](const char *data, qint64 size) {
        bytes.append(data, qsizetype(size));
        return IoStatus::success();
    });
    if (!read)
        return read;
    return bytes;
}

IoStatus ZipReader::extractEntry(qint64 index, QIODevice &output, ArchiveInflation &inflation) const
{
    if (index < 0 || index >= entryCount())
        return IoStatus::failure(m_path, QStringLiteral("No entry %1").arg(index));
    const QString name = QString::fromUtf8(zip_get_name(m_archive, zip_uint64_t(index), ZIP_FL_ENC_GUESS));
    return readData(index, name, inflation, [&output, &name](const char *data, qint64 size) {
        // A short write counts as a failure. Chunks written before it stay in the output, so after
        // a failed status the output may hold part of the entry.
        if (output.write(data, size) != size)
            return IoStatus::failure(entryFailure(name, output.errorString()));
        return IoStatus::success();
    });
}

IoStatus ZipReader::readData(qint64 index,
                             const QString &name,
                             ArchiveInflation &inflation,
                             const std::function<IoStatus(const char *data, qint64 size)> &sink) const
{
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file)
        return IoStatus::failure(entryFailure(name, QString::fromUtf8(zip_strerror(m_archive))));

    IoStatus status = IoStatus::success();
    qint64 total = 0;
    char chunk[readChunkBytes];
    for (;;) {
        const zip_int64_t read = zip_fread(file, chunk, sizeof chunk);
        if (read == 0)
            break;
        if (read < 0) {
            status = IoStatus::failure(entryFailure(name, QString::fromUtf8(zip_file_strerror(file))));
            break;
        }
        // Counted as the data comes: a header that declares less than its data holds gets no further.
        status = inflation.take(name, total, read);
        if (!status)
            break;
        // Raised only after the budget check, so take sees the bytes before this chunk: an entry
        // of 150000 bytes read in full chunks is checked with totals of 0, 65536 and 131072.
        total += read;
        status = sink(chunk, read);
        if (!status)
            break;
    }
    const int closeError = zip_fclose(file);
    if (status.ok() && closeError != 0)
        Console::log(QStringLiteral(" COULD NOT CLOSE THE INPUT STREAM AFTER UNZIPPING ")
                     + entryFailure(name, zipErrorText(closeError)));
    return status;
}

IoStatus ZipReader::close()
{
    if (!m_archive)
        return IoStatus::success();
    zip_t *archive = m_archive;
    // Cleared first, so that a second call returns success and does not delete a file newly made
    // at the same path.
    m_archive = nullptr;
    IoStatus status = IoStatus::success();
    if (zip_close(archive) != 0) {
        status = IoStatus::failure(m_path, QString::fromUtf8(zip_strerror(archive)));
        zip_discard(archive);
    }
    // The file is removed after libzip has let go of it, and even when closing failed; the status
    // then keeps the closing failure.
    if (m_mode == OpenMode::ReadAndDeleteAfter && !QFile::remove(m_path) && status.ok())
        status = IoStatus::failure(m_path, QStringLiteral("Could not delete the zip file"));
    return status;
}

} // namespace orvella
