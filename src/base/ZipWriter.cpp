/*
 * Builds zip archives with libzip, which does the real work late: addFile only checks a file and
 * registers a source for it, and the data is read when close writes the archive, so the files must
 * stay in place until then. Meanwhile libzip drives readFileSource through its commands, and the
 * first failure to open or read a file goes into m_sourceFailure, which close prefers to libzip's
 * own text. A writer destroyed without close writes no archive, and m_placeholder records that the
 * empty file made by create must then be removed.
 */
#include "base/ZipWriter.h"

#include "base/FileUtils.h"
#include "base/ZipErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace orvella {

namespace {

constexpr qsizetype maximumEntryNameBytes = 65535;

// One file added to the archive, read by libzip when it writes the archive. Owned by libzip
// from zip_file_add on, freed through ZIP_SOURCE_FREE.
struct FileSource
{
    QString path;
    zip_uint64_t size = 0;
    time_t modified = 0;
    ZipProgress onWritten;
    QString *failure = nullptr; // not owned: the writer's, which outlives its sources
    QFile file;
    // Tells a close after the last byte from one after a broken-off read; only the first reports
    // progress.
    bool reachedEnd = false;
    zip_error_t error;
};

// Only the first failure is kept as text, with its path; libzip gets just a code, from which it
// could not name the file.
void recordFailure(FileSource &source, const QString &message, int zipCode)
{
    if (source.failure->isNull())
        *source.failure = message;
    zip_error_set(&source.error, zipCode, 0);
}

// libzip calls this with one command at a time, and data and length mean something different for
// each. After a negative return libzip asks for the reason with ZIP_SOURCE_ERROR, so a failing
// branch sets source.error first.
zip_int64_t readFileSource(void *userData, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    FileSource &source = *static_cast<FileSource *>(userData);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source.reachedEnd = false;
        source.file.setFileName(source.path);
        if (!source.file.open(QIODevice::ReadOnly)) {
            recordFailure(source, IoStatus::describe(source.path, source.file.errorString()), ZIP_ER_OPEN);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 wanted = qint64(std::min<zip_uint64_t>(length, std::numeric_limits<qint64>::max()));
        const qint64 read = source.file.read(static_cast<char *>(data), wanted);
        if (read < 0) {
            recordFailure(source, IoStatus::describe(source.path, source.file.errorString()), ZIP_ER_READ);
            return -1;
        }
        if (read == 0)
            source.reachedEnd = true;
        return read;
    }
    case ZIP_SOURCE_CLOSE:
        source.file.close();
        // libzip closes a source once its compressed data has gone into the archive.
        if (source.reachedEnd && source.onWritten)
            source.onWritten();
        source.reachedEnd = false;
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source.error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->size = source.size;
        stat->mtime = source.modified;
        // libzip believes only the fields whose bits are set here, so filling in another field
        // needs its bit as well.
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
    case ZIP_SOURCE_FREE:
        // The last command for this source: it frees the object itself, so nothing may use source
        // afterwards.
        zip_error_fini(&source.error);
        delete &source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// What libzip writes for an archive without entries is nothing at all (it removes the file),
// so the end record of an empty archive is written here.
IoStatus writeEmptyArchive(const QString &path, ZipWriter::Access access)
{
    // Four signature bytes and 18 zeros: no entries, an empty directory and no comment.
    QByteArray endRecord(22, '\0');
    endRecord[0] = 'P';
    endRecord[1] = 'K';
    endRecord[2] = '\x05';
    endRecord[3] = '\x06';
    return access == ZipWriter::Access::OwnerOnly ? FileUtils::writePrivateFile(path, endRecord)
                                                  : FileUtils::writeFile(path, endRecord);
}

// Makes the file the owner's alone before libzip builds its temporary, which takes the mode of
// the file it will replace: new and empty (true), or an existing one narrowed (false).
IoResult<bool> makeOwnersFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes success the proof that this call created the file; only then is true returned,
    // and only then may a later failure delete it. An existing file falls to the chmod below.
    const int made = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made >= 0) {
        ::close(made);
        return true;
    }
    if (errno != EEXIST || ::chmod(native.constData(), 0600) != 0)
        return IoStatus::failure(path, QString::fromLocal8Bit(strerror(errno)));
    return false;
}

} // namespace

IoResult<std::unique_ptr<ZipWriter>> ZipWriter::create(const QString &zipPath, Access access)
{
    if (zipPath.isEmpty())
        return IoStatus::failure(QStringLiteral("The zip file is not named"));
    const QFileInfo target(zipPath);
    if (target.isDir())
        return IoStatus::failure(zipPath, QStringLiteral("Is a directory"));
    if (!target.absoluteDir().exists())
        return IoStatus::failure(zipPath, QStringLiteral("No such file or directory"));

    bool placeholder = false;
    if (access == Access::OwnerOnly) {
        const IoResult<bool> made = makeOwnersFile(zipPath);
        if (!made)
            return made.status();
        placeholder = made.value();
    }
    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        if (placeholder)
            QFile::remove(zipPath);
        return IoStatus::failure(zipPath, zipErrorText(errorCode));
    }
    std::unique_ptr<ZipWriter> writer(new ZipWriter(zipPath, archive, access));
    writer->m_placeholder = placeholder;
    return writer;
}

IoResult<std::unique_ptr<ZipWriter>> ZipWriter::extend(const QString &zipPath)
{
    if (!QFileInfo(zipPath).isFile())
        return IoStatus::failure(zipPath, QStringLiteral("No such file"));
    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), 0, &errorCode);
    if (!archive)
        return IoStatus::failure(zipPath, zipErrorText(errorCode));
    std::unique_ptr<ZipWriter> writer(new ZipWriter(zipPath, archive, Access::Shared));
    // Counts the entries already there, so that close on an extended archive without additions
    // does not take the branch that overwrites it with an empty one.
    writer->m_entryCount = qint64(zip_get_num_entries(archive, 0));
    return writer;
}

ZipWriter::ZipWriter(const QString &zipPath, zip_t *archive, Access access)
    : m_path(zipPath)
    , m_archive(archive)
    , m_access(access)
{}

// Discarding writes nothing and frees the sources through ZIP_SOURCE_FREE, while m_sourceFailure,
// to which they point, still exists.
ZipWriter::~ZipWriter()
{
    if (m_archive)
        zip_discard(m_archive);
    dropPlaceholder();
}

void ZipWriter::dropPlaceholder()
{
    if (m_placeholder)
        QFile::remove(m_path);
    m_placeholder = false;
}

IoStatus ZipWriter::addFile(const QString &filePath, const QString &entryName, const ZipProgress &onWritten)
{
    if (!m_archive)
        return IoStatus::failure(m_path, QStringLiteral("The zip file is already closed"));
    const QByteArray name = entryName.toUtf8();
    if (name.isEmpty())
        return IoStatus::failure(QStringLiteral("The zip entry has no name"));
    if (name.size() > maximumEntryNameBytes)
        return IoStatus::failure(QStringLiteral("The zip entry name is too long: ") + entryName.left(80));

    struct stat info;
    if (::stat(QFile::encodeName(filePath).constData(), &info) != 0)
        return IoStatus::failure(filePath, QString::fromLocal8Bit(strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return IoStatus::failure(filePath, QStringLiteral("Not a plain file"));
    // Opened only to find an unreadable file now; otherwise it would come up in close and fail the
    // whole archive.
    QFile probe(filePath);
    if (!probe.open(QIODevice::ReadOnly))
        return IoStatus::failure(filePath, probe.errorString());
    probe.close();

    auto *source = new FileSource;
    source->path = filePath;
    source->size = zip_uint64_t(info.st_size);
    source->modified = info.st_mtime;
    source->onWritten = onWritten;
    source->failure = &m_sourceFailure;
    zip_error_init(&source->error);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *zipSource = zip_source_function_create(readFileSource, source, &error);
    // libzip has not taken the FileSource over, so ZIP_SOURCE_FREE will not come and it is
    // released by hand.
    if (!zipSource) {
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        zip_error_fini(&source->error);
        delete source;
        return IoStatus::failure(filePath, message);
    }
    zip_error_fini(&error);

    const zip_int64_t index = zip_file_add(m_archive, name.constData(), zipSource, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        const bool duplicate = zip_error_code_zip(zip_get_error(m_archive)) == ZIP_ER_EXISTS;
        const QString message = duplicate ? QStringLiteral("duplicate entry: ") + entryName
                                          : QString::fromUtf8(zip_strerror(m_archive));
        // zip_file_add takes the source only on success. Freeing it here sends ZIP_SOURCE_FREE,
        // which deletes the FileSource, so a delete of its own would be a second one.
        zip_source_free(zipSource);
        return IoStatus::failure(message);
    }
    // The type and permission bits go into the upper 16 bits, where ZipReader::entry looks for
    // them: a file of mode 0644 gives octal 100644, 0x81A4, and so 0x81A40000.
    const zip_uint32_t unixMode = zip_uint32_t(S_IFREG | (info.st_mode & 07777));
    if (zip_set_file_compression(m_archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0
        || zip_file_set_external_attributes(m_archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, unixMode << 16)
               != 0)
        return IoStatus::failure(QString::fromUtf8(zip_strerror(m_archive)));
    ++m_entryCount;
    return IoStatus::success();
}

// Unlike ZipPartWriter::close, a second call is a failure, since m_archive is cleared whatever the
// outcome.
IoStatus ZipWriter::close()
{
    if (!m_archive)
        return IoStatus::failure(m_path, QStringLiteral("The zip file is already closed"));
    zip_t *archive = m_archive;
    m_archive = nullptr;

    if (m_entryCount == 0) {
        zip_discard(archive);
        const IoStatus written = writeEmptyArchive(m_path, m_access);
        if (!written)
            dropPlaceholder();
        m_placeholder = false;
        return written;
    }
    // zip_close reads the sources and replaces the file. On failure the archive still belongs to
    // the caller, hence the discard, and a file that was there before stays while a placeholder
    // goes.
    if (zip_close(archive) != 0) {
        const QString reason
            = m_sourceFailure.isNull() ? QString::fromUtf8(zip_strerror(archive)) : m_sourceFailure;
        zip_discard(archive);
        dropPlaceholder();
        return IoStatus::failure(m_path, reason);
    }
    // The file is a real archive now, so the destructor must leave it.
    m_placeholder = false;
    return IoStatus::success();
}

} // namespace orvella
