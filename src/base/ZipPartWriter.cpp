/*
 * Writes a zip archive through minizip, with a QFile doing the file work behind a table of
 * callbacks. create hands the OpenPart, which owns the QFile and holds the minizip handle, to the
 * writer as an untyped pointer; addFile and close cast it back. addFile checks the name, judges
 * the first block, then copies block by block and flushes. close writes the directory and frees
 * the OpenPart, after which a null m_zip marks the writer as closed.
 */
#include "base/ZipPartWriter.h"

#include "base/Console.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <minizip/zip.h>

#include <array>
#include <limits>

namespace orvella {

namespace {

// minizip reaches the file through these, so each closed entry can be flushed to disk and the
// file's length read while the archive stays open.
struct OpenPart
{
    // Its address is the stream that partOpen returns and the later callbacks cast back, so the
    // object must stay where it is until zipClose is done.
    QFile file;
    zipFile zip = nullptr;
};

voidpf partOpen(voidpf opaque, const void *, int)
{
    auto *part = static_cast<OpenPart *>(opaque);
    constexpr QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
    // Made with its mode, never narrowed after: no moment is open to others.
    return part->file.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ? &part->file : nullptr;
}

uLong partRead(voidpf, voidpf stream, void *buffer, uLong size)
{
    const qint64 read
        = static_cast<QFile *>(stream)->read(static_cast<char *>(buffer), static_cast<qint64>(size));
    // QFile reports a failure as -1, which would become a huge count in the unsigned return type,
    // so it is turned into 0 bytes.
    return read < 0 ? 0 : static_cast<uLong>(read);
}

uLong partWrite(voidpf, voidpf stream, const void *buffer, uLong size)
{
    const qint64 written
        = static_cast<QFile *>(stream)->write(static_cast<const char *>(buffer), static_cast<qint64>(size));
    return written < 0 ? 0 : static_cast<uLong>(written);
}

ZPOS64_T partTell(voidpf, voidpf stream)
{
    return static_cast<ZPOS64_T>(static_cast<QFile *>(stream)->pos());
}

long partSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *file = static_cast<QFile *>(stream);
    qint64 target = static_cast<qint64>(offset);
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        target += file->pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        target += file->size();
    return file->seek(target) ? 0 : -1;
}

int partClose(voidpf, voidpf stream)
{
    auto *file = static_cast<QFile *>(stream);
    // Flushed on its own because QFile::close ignores a failing flush; the result is kept so that
    // a full disk still fails the close.
    const bool flushed = file->flush();
    file->close();
    return flushed && file->error() == QFileDevice::NoError ? 0 : -1;
}

int partError(voidpf, voidpf stream)
{
    return static_cast<QFile *>(stream)->error() == QFileDevice::NoError ? 0 : 1;
}

constexpr qint64 ZIP64_LIMIT = 0xffffffffLL;

} // namespace

ZipPartWriter::ZipPartWriter(const QString &path)
    : m_path(path)
{}

ZipPartWriter::~ZipPartWriter()
{
    const IoStatus closed = close();
    if (!closed)
        Console::errorLog(QStringLiteral("Could not close the zip part: ") + closed.errorMessage());
}

// Backslashes are turned first, so a step written as "..\" is caught as well. Steps are compared
// whole: "a\b" becomes "a/b" and "a..b/c" passes, while "a/../b" gives null. The length counts
// UTF-8 bytes, not characters.
QString ZipPartWriter::entryName(const QString &name)
{
    QString entry = name;
    entry.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (entry.isEmpty() || entry.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(entry)
        || entry.contains(QChar(0)) || entry.split(QLatin1Char('/')).contains(QLatin1String(".."))
        || entry.toUtf8().size() > std::numeric_limits<quint16>::max())
        return QString();
    return entry;
}

// Worked through: 4290000000 bytes give 4290000000 + 1430000 + 64 = 4291430064, below the limit of
// 4294967295, so no ZIP64; 4294000000 bytes give 4295431397, over it, although the source alone
// would fit.
bool ZipPartWriter::needsZip64(qint64 sourceLength)
{
    // Deflate grows data that does not compress by five bytes for each block of 16 KiB it stores,
    // less than one byte in 3000, and a few bytes at its end.
    return sourceLength + sourceLength / 3000 + 64 >= ZIP64_LIMIT;
}

bool ZipPartWriter::worthDeflating(const char *head, qint64 size)
{
    if (size <= 0)
        return false;
    // Entropy-coded JPEG data: deflate saves a few tenths of a percent at the cost of all its time.
    if (size >= 3 && static_cast<uchar>(head[0]) == 0xFF && static_cast<uchar>(head[1]) == 0xD8
        && static_cast<uchar>(head[2]) == 0xFF)
        return false;
    // Anything else already compressed (a TIFF's LZW or JPEG strips, a PNG) shows it in its first
    // block, which the fastest level judges in well under a millisecond.
    const QByteArray trial = qCompress(reinterpret_cast<const uchar *>(head), size, 1);
    // For a full block of 65536 bytes the bar is 65536 - 2048 = 63488: a trial of 60000 bytes
    // means deflate, one of 64000 means store. An empty trial means qCompress failed, and the
    // entry is then deflated.
    return trial.isEmpty() || trial.size() < size - size / 32;
}

IoResult<std::unique_ptr<ZipPartWriter>> ZipPartWriter::create(const QString &zipPath)
{
    std::unique_ptr<ZipPartWriter> writer(new ZipPartWriter(zipPath));
    auto part = std::make_unique<OpenPart>();
    part->file.setFileName(zipPath);
    zlib_filefunc64_def functions{};
    functions.zopen64_file = partOpen;
    functions.zread_file = partRead;
    functions.zwrite_file = partWrite;
    functions.ztell64_file = partTell;
    functions.zseek64_file = partSeek;
    functions.zclose_file = partClose;
    functions.zerror_file = partError;
    functions.opaque = part.get();
    const QByteArray nativePath = QFile::encodeName(zipPath);
    part->zip = zipOpen2_64(nativePath.constData(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!part->zip)
        return IoStatus::failure(zipPath, part->file.errorString());
    // From here on the writer owns the part, and close deletes it. On the failure path above m_zip
    // is still null, so the destructor finds nothing to close.
    writer->m_zip = part.release();
    return writer;
}

IoStatus ZipPartWriter::addFile(const QString &entryName, const QString &sourceFile, const std::atomic<bool> *stop)
{
    auto *part = static_cast<OpenPart *>(m_zip);
    if (!part)
        return IoStatus::failure(m_path, QStringLiteral("the archive is closed"));
    const QString name = ZipPartWriter::entryName(entryName);
    if (name.isNull())
        return IoStatus::failure(entryName, QStringLiteral("not a name inside the archive"));
    QFile source(sourceFile);
    if (!source.open(QIODevice::ReadOnly))
        return IoStatus::failure(sourceFile, source.errorString());

    zip_fileinfo info{};
    const QDateTime modified = source.fileTime(QFileDevice::FileModificationTime);
    const QDate date = modified.date();
    const QTime time = modified.time();
    // minizip counts months from 0 and takes the full year: 5 March 2024 goes in as day 5, month
    // 2, year 2024.
    info.tmz_date = {static_cast<uInt>(time.second()),
                     static_cast<uInt>(time.minute()),
                     static_cast<uInt>(time.hour()),
                     static_cast<uInt>(date.day()),
                     static_cast<uInt>(date.month() - 1),
                     static_cast<uInt>(date.year())};
    // The first block decides how the entry is written, so it is read before the entry starts.
    std::array<char, BUFFER_SIZE> buffer;
    if (stop && stop->load())
        return IoStatus::failure(sourceFile, QStringLiteral("the copy was stopped"));
    qint64 read = source.read(buffer.data(), BUFFER_SIZE);
    if (read < 0)
        return IoStatus::failure(sourceFile, source.errorString());
    const bool deflate = worthDeflating(buffer.data(), read);

    const QByteArray utf8Name = name.toUtf8();
    // Bit 11: the name is UTF-8.
    constexpr uLong utf8Flag = 1u << 11;
    const int zip64 = needsZip64(source.size()) ? 1 : 0;
    // With the raw argument at 0, minizip deflates and computes the checksum itself. The negative
    // window bits give a deflate stream without a zlib header, as zip entries hold it, and the
    // null password leaves the entry unencrypted.
    if (zipOpenNewFileInZip4_64(part->zip,
                                utf8Name.constData(),
                                &info,
                                nullptr,
                                0,
                                nullptr,
                                0,
                                nullptr,
                                deflate ? Z_DEFLATED : 0,
                                deflate ? Z_DEFAULT_COMPRESSION : 0,
                                0,
                                -MAX_WBITS,
                                DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY,
                                nullptr,
                                0,
                                0,
                                utf8Flag,
                                zip64)
        != ZIP_OK)
        return IoStatus::failure(m_path, part->file.errorString());

    // The buffer still holds the block judged above, so each turn writes first and reads after; an
    // empty source skips the loop and leaves an entry without data.
    while (read > 0) {
        if (zipWriteInFileInZip(part->zip, buffer.data(), static_cast<unsigned>(read)) != ZIP_OK)
            return IoStatus::failure(m_path, part->file.errorString());
        if (stop && stop->load()) {
            zipCloseFileInZip(part->zip);
            return IoStatus::failure(sourceFile, QStringLiteral("the copy was stopped"));
        }
        read = source.read(buffer.data(), BUFFER_SIZE);
        if (read < 0) {
            zipCloseFileInZip(part->zip);
            return IoStatus::failure(sourceFile, source.errorString());
        }
    }
    // Closing the entry may leave its last bytes in QFile's buffer; the flush puts them in the
    // file, so its length on disk counts the whole entry.
    if (zipCloseFileInZip(part->zip) != ZIP_OK || !part->file.flush())
        return IoStatus::failure(m_path, part->file.errorString());
    return IoStatus::success();
}

IoStatus ZipPartWriter::close()
{
    auto *part = static_cast<OpenPart *>(m_zip);
    if (!part)
        return IoStatus::success();
    // Cleared before anything can fail, so a second call, the destructor's included, returns
    // success and does not touch the freed handle.
    m_zip = nullptr;
    const int closed = zipClose(part->zip, nullptr);
    const QString reason = part->file.errorString();
    delete part;
    if (closed != ZIP_OK)
        return IoStatus::failure(m_path, reason);
    return IoStatus::success();
}

} // namespace orvella
