/*
 * Extracts a zip archive into a folder so that either all wanted entries arrive or the extraction
 * fails as a whole. The overloads that take a path open the archive and hand it to the one that
 * takes a reader, which first compares the declared sizes with the budget and the free space. Only
 * then are the output folder and a hidden staging folder made, each entry inflated into staging,
 * and the results synced and renamed to their targets. The record of made folders is shared by the
 * outer function and the run: the run adds to it and syncs the parents, and the outer function
 * removes the empty ones after a failure.
 */
#include "base/FileUtils.h"

#include "base/ArchiveInflation.h"
#include "base/Console.h"
#include "base/PathContainment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace orvella {

namespace {

const QString unzipErrorText = QStringLiteral("THERE WAS AN ERROR UNZIPPING A FILE ");

// Logs the failure and returns the same text as a status, so the caller of unzip and the console
// read the same reason.
IoStatus unzipFailure(const QString &text)
{
    Console::log(QLatin1Char(' ') + unzipErrorText + text);
    return IoStatus::failure(unzipErrorText + text);
}

// The folders an extraction made, so that a refused one leaves none of them behind.
class UnzipMadeFolders
{
public:
    // Makes the folder with its missing parents and remembers those it made.
    void make(const QString &folder)
    {
        // Collected from the deepest folder upwards but prepended, so parents come first: for
        // /a/b/c where only /a exists the list becomes /a/b, /a/b/c. A broken link counts as
        // present and ends the climb, because exists() follows the link and would call it missing.
        QStringList missing;
        for (QString path = QDir::cleanPath(QDir(folder).absolutePath());
             !QFileInfo(path).exists() && !QFileInfo(path).isSymLink();) {
            missing.prepend(path);
            const QString parent = QFileInfo(path).path();
            if (parent == path)
                break;
            path = parent;
        }
        if (missing.isEmpty())
            return;
        QDir().mkpath(missing.constLast());
        // The result of mkpath is not used; each path is looked at again instead, so only folders
        // that are really there are remembered, even when the chain was made in part.
        for (const QString &path : std::as_const(missing)) {
            if (QFileInfo(path).isDir())
                m_made.append(path);
        }
    }

    const QStringList &made() const { return m_made; }

    // Only folders left empty go, the deepest first.
    void removeEmpty() const
    {
        // Reverse order empties each parent of its made subfolders before its own turn. rmdir
        // refuses a folder that still holds something, so files put there by others survive.
        for (auto folder = m_made.crbegin(); folder != m_made.crend(); ++folder)
            QDir().rmdir(*folder);
    }

private:
    QStringList m_made; // in the order they were made
};

// The bytes the folder's file system has free for this user; no limit when it cannot say.
qint64 unzipFreeBytes(const QString &folder)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // The folder may not exist yet, so the nearest existing ancestor is asked: for /data/out/new
    // with only /data present, /data. The root is its own parent, which ends the loop.
    while (!QFileInfo(path).isDir() && QFileInfo(path).path() != path)
        path = QFileInfo(path).path();
    const QStorageInfo storage(path);
    return storage.isValid() && storage.bytesAvailable() >= 0 ? storage.bytesAvailable()
                                                              : std::numeric_limits<qint64>::max();
}

// Syncs the whole file system of the folder (every file written to it) or only the folder's own
// entries.
IoStatus unzipSync(const QString &folder, bool wholeFileSystem)
{
    if (wholeFileSystem)
        return FileUtils::syncFileSystem(folder);
    // O_DIRECTORY makes the open fail when the path is not a folder. Syncing a folder makes the
    // names in it durable, which syncing the files alone does not promise.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return IoStatus::failure(folder, QString::fromLocal8Bit(std::strerror(errno)));
    const int synced = ::fsync(descriptor);
    // Saved before close, which may change errno.
    const int error = errno;
    ::close(descriptor);
    if (synced != 0)
        return IoStatus::failure(folder, QString::fromLocal8Bit(std::strerror(error)));
    return IoStatus::success();
}

// The bytes the entries to be written declare; fails, naming the archive, when the archive holds
// more entries than the budget or an entry declares more than one may.
IoResult<qint64> unzipDeclaredBytes(const ZipReader &archive,
                                    qint64 entries,
                                    const ArchiveBudget &budget,
                                    qint64 allowedBytes,
                                    const FileUtils::NameFilter &wanted)
{
    if (entries > budget.entries)
        return IoStatus::failure(
            archive.path(),
            QStringLiteral("it holds %1 entries, more than the %2 allowed").arg(entries).arg(budget.entries));
    qint64 declared = 0;
    for (qint64 index = 0; index < entries; ++index) {
        const IoResult<ZipReader::Entry> entry = archive.entry(index);
        if (!entry)
            return entry.status();
        // An entry the filter refuses adds nothing to the sum and cannot fail the size check,
        // though it was counted in the number of entries above.
        if (wanted && !wanted(entry->name))
            continue;
        if (entry->size > budget.entryBytes)
            return IoStatus::failure(archive.path(),
                                     QStringLiteral("the entry %1 unpacks to %2, more than the %3 allowed")
                                         .arg(entry->name,
                                              ArchiveBudget::describeBytes(entry->size),
                                              ArchiveBudget::describeBytes(budget.entryBytes)));
        // With 100 bytes allowed and entries of 60, 50 and 40 the sum goes 60, 110 and stops. A
        // result above the allowed bytes therefore means only "too much"; it is not the full
        // total.
        declared += entry->size;
        // Sizes come from the archive: the sum stops before it could overflow.
        if (declared > allowedBytes)
            break;
    }
    return declared;
}

// One extraction. Each entry is written under its number into a hidden folder inside the output
// folder; when every entry is whole they are synced at once and moved to their places. The hidden
// folder goes with the run.
class UnzipRun
{
public:
    // The output folder exists. Every byte written passes the inflation first.
    UnzipRun(const ZipReader &archive,
             const QString &outputDir,
             const FileUtils::UnzipOptions &options,
             ArchiveInflation &inflation,
             UnzipMadeFolders &folders)
        : m_archive(archive)
        , m_outputDir(outputDir)
        , m_options(options)
        , m_inflation(inflation)
        , m_folders(folders)
        , m_staging(QDir(outputDir).filePath(QStringLiteral(".unzip-XXXXXX")))
    {}

    // Stages every entry before the first move, so an entry that fails ends the run with no target
    // file touched.
    IoResult<QStringList> run(qint64 entries)
    {
        if (!m_staging.isValid())
            return IoStatus::failure(m_outputDir, m_staging.errorString());
        m_stagingPath = QDir::cleanPath(QDir(m_staging.path()).absolutePath());
        if (m_options.listener.entryCount)
            m_options.listener.entryCount(entries);
        for (qint64 index = 0; index < entries; ++index) {
            const IoStatus staged = stage(index);
            if (!staged)
                return staged;
        }
        return place();
    }

private:
    // A finished file in the staging folder and the path it is to take.
    struct Move
    {
        QString staged;
        QString target;
    };

    // The index starts at zero, so entry 2 is reported as 3. Entries the filter refuses are
    // reported too, which lets the count reach the total given to entryCount.
    void tellDone(qint64 index) const
    {
        if (m_options.listener.entryDone)
            m_options.listener.entryDone(index + 1);
    }

    IoStatus stage(qint64 index)
    {
        const IoResult<ZipReader::Entry> entry = m_archive.entry(index);
        if (!entry)
            return entry.status();
        // Asked before the link and path checks, so a refused entry cannot stop the extraction
        // whatever its kind or name.
        if (m_options.entries && !m_options.entries(entry->name)) {
            tellDone(index);
            return IoStatus::success();
        }
        if (entry->isSymbolicLink)
            return IoStatus::failure(QStringLiteral("the entry ") + entry->name
                                     + QStringLiteral(" is a symbolic link"));
        const QString target = PathContainment::resolve(m_outputDir, entry->name);
        // An entry must not land on or in the staging folder, where it could meet the numbered
        // files. The added slash keeps a sibling whose name merely begins with the staging
        // folder's name from matching.
        if (target.isNull() || target == m_stagingPath || target.startsWith(m_stagingPath + QLatin1Char('/')))
            return IoStatus::failure(QStringLiteral("the entry ") + entry->name
                                     + QStringLiteral(" leads outside the output folder"));

        m_folders.make(QFileInfo(target).path());
        tellDone(index);
        if (entry->isFolder)
            return IoStatus::success();
        // A file cannot be renamed onto a folder, so this is found out before anything is moved. A
        // link to a folder passes, since rename replaces the link itself and leaves the folder it
        // points to alone.
        const QFileInfo existing(target);
        if (existing.isDir() && !existing.isSymLink())
            return IoStatus::failure(target,
                                     QStringLiteral("a folder has the name of the entry ") + entry->name);

        // Named by index, not by entry name, so two entries with the same name do not collide
        // here: entries 3 and 7 become files 3 and 7. Both are moved in archive order and the
        // later one stays.
        const QString staged = m_stagingPath + QLatin1Char('/') + QString::number(index);
        QFile output(staged);
        // The mode is set at creation and rename keeps it, so the target ends up with this mode
        // even where it replaces a file that had another.
        const bool opened = m_options.ownerOnly
                                ? output.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                              QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                : output.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (!opened)
            return IoStatus::failure(staged, output.errorString());
        const IoStatus copied = m_archive.extractEntry(index, output, m_inflation);
        if (!copied)
            return copied;
        // Buffered bytes may meet a full disk only now, and close() returns nothing, so the flush
        // is where such an error is caught.
        if (!output.flush())
            return IoStatus::failure(staged, output.errorString());
        output.close();
        m_moves.push_back({staged, target});
        return IoStatus::success();
    }

    // The data is on disk before any file takes its name, so a file the archive replaces is either
    // the old one or the whole new one, whenever the machine stops.
    IoResult<QStringList> place()
    {
        QStringList written;
        // Happens when the archive holds only folders or the filter refused every file.
        if (m_moves.empty())
            return written;
        IoStatus status = unzipSync(m_stagingPath, true);
        QSet<QString> folders;
        for (const Move &move : m_moves) {
            if (!status)
                break;
            if (std::rename(QFile::encodeName(move.staged).constData(),
                            QFile::encodeName(move.target).constData())
                != 0) {
                status = IoStatus::failure(move.target, QString::fromLocal8Bit(std::strerror(errno)));
                break;
            }
            written.append(move.target);
            // A set, so a folder that receives many files is synced once, after all the moves.
            folders.insert(QFileInfo(move.target).path());
        }
        // A folder made for the archive is an entry of its parent.
        for (const QString &made : m_folders.made())
            folders.insert(QFileInfo(made).path());
        for (const QString &folder : std::as_const(folders)) {
            if (status)
                status = unzipSync(folder, false);
        }
        if (!status) {
            for (const QString &file : std::as_const(written))
                QFile::remove(file);
            return status;
        }
        return written;
    }

    const ZipReader &m_archive;
    const QString m_outputDir;
    const FileUtils::UnzipOptions &m_options;
    ArchiveInflation &m_inflation; // not owned
    UnzipMadeFolders &m_folders; // not owned
    // Created by the constructor and deleted with its contents by the destructor. It lies inside
    // the output folder because rename does not work across file systems.
    QTemporaryDir m_staging;
    QString m_stagingPath;
    std::vector<Move> m_moves; // in archive order
};

} // namespace

IoResult<QStringList> FileUtils::unzip(const QString &zipFile,
                                       const QString &outputDir,
                                       ArchiveKind kind,
                                       const UnzipListener &listener)
{
    return unzip(zipFile, outputDir, ZipReader::OpenMode::Read, kind, listener);
}

IoResult<QStringList> FileUtils::unzip(const QString &zipFile,
                                       const QString &outputDir,
                                       ZipReader::OpenMode mode,
                                       ArchiveKind kind,
                                       const UnzipListener &listener)
{
    if (zipFile.isNull())
        return IoStatus::failure(QStringLiteral("zip file is null"));
    IoResult<std::unique_ptr<ZipReader>> archive = ZipReader::open(zipFile, mode);
    if (!archive)
        return archive.status();
    UnzipOptions options(kind);
    options.listener = listener;
    // The reader is only lent to the call; it stays owned here and is destroyed on return.
    return unzip(archive.value().get(), outputDir, options);
}

IoResult<QStringList>
FileUtils::unzip(const QString &zipFile, const QString &outputDir, const UnzipOptions &options)
{
    if (zipFile.isNull())
        return IoStatus::failure(QStringLiteral("zip file is null"));
    IoResult<std::unique_ptr<ZipReader>> archive = ZipReader::open(zipFile);
    if (!archive)
        return archive.status();
    return unzip(archive.value().get(), outputDir, options);
}

IoResult<QStringList>
FileUtils::unzip(ZipReader *archive, const QString &outputDir, const UnzipOptions &options)
{
    if (!archive)
        return IoStatus::failure(QStringLiteral("zip file is null"));
    const qint64 entries = archive->entryCount();
    // Tested before the output folder, so an archive without entries succeeds even when that is
    // null.
    if (entries == 0)
        return QStringList();
    if (outputDir.isNull())
        return IoStatus::failure(QStringLiteral("outputDir is null"));

    const ArchiveBudget &budget = options.budget;
    ArchiveInflation inflation(budget, archive->path(), archive->archiveBytes());
    const IoResult<qint64> declared
        = unzipDeclaredBytes(*archive, entries, budget, inflation.allowedBytes(), options.entries);
    if (!declared)
        return unzipFailure(declared.errorMessage());
    // Measured before any folder is made; the same figure later limits the bytes actually written.
    const qint64 freeBytes = unzipFreeBytes(outputDir);
    // This comparison must come before the one with the free space: past the allowed bytes the sum
    // was cut short, and the message below would quote a total that is too small.
    if (declared.value() > inflation.allowedBytes())
        return unzipFailure(inflation.overTotal().errorMessage());
    if (declared.value() > freeBytes)
        return unzipFailure(IoStatus::describe(archive->path(),
                                               QStringLiteral("it unpacks to %1, more than the %2 free in %3")
                                                   .arg(ArchiveBudget::describeBytes(declared.value()),
                                                        ArchiveBudget::describeBytes(freeBytes),
                                                        outputDir)));

    UnzipMadeFolders folders;
    folders.make(outputDir);
    // Declared sizes can be wrong, so the real extraction counts its inflated bytes afresh, this
    // time with the free space as a further limit.
    ArchiveInflation writing(budget, archive->path(), archive->archiveBytes(), freeBytes);
    // The run is a temporary that ends with this statement, taking the staging folder with it.
    // Kept alive longer, it would leave the output folder non-empty and removeEmpty could not
    // remove it.
    const IoResult<QStringList> written = UnzipRun(*archive, outputDir, options, writing, folders).run(entries);
    if (!written) {
        folders.removeEmpty();
        return unzipFailure(written.errorMessage());
    }
    // Reached only after a successful extraction. The files are already in place and synced, so a
    // failed close is logged and does not change the result.
    const IoStatus closed = archive->close();
    if (!closed)
        Console::log(QStringLiteral(" COULD NOT CLOSE THE OUTPUT STREAM AFTER UNZIPPING ")
                     + closed.errorMessage());
    return written;
}

} // namespace orvella
