/*
 * Carries out the program's file work: copying, writing, syncing, listing, deleting, renaming,
 * zipping and picking free names. Failures mostly come back as an IoStatus or IoResult naming the
 * path concerned, while the folder-making and deleting helpers answer with a path or a bool.
 * Folder walks all read their entries through entriesOf and do not follow links to folders. Writes
 * go either through SaveFile or through a marked temporary that is renamed onto its target; data
 * written unsynced can be forced to the disk later with syncFiles or syncFileSystem.
 */
#include "base/FileUtils.h"

#include "base/PlainText.h"
#include "base/SaveFileLeftovers.h"
#include "base/Console.h"
#include "base/TextReplace.h"
#include "base/NaturalNameOrder.h"
#include "base/ParallelRuns.h"
#include "base/settings/SystemPlatform.h"
#include "base/SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace orvella {

namespace {

// Both separators are in the set, so the functions using it suit a bare name, not a path: "/a/b"
// would lose its slashes.
constexpr QStringView specialCharacters = u"\\/:*?\"<>|~";
constexpr qint64 copyChunkBytes = 1024;

bool isSpecialCharacter(QChar c)
{
    return specialCharacters.contains(c);
}

// Linux takes the branch of every platform that is not a Mac.
QString programFilesDir(bool isMac)
{
    return isMac ? QStringLiteral("/Applications/") : QStringLiteral("/usr/bin/");
}

// A path as a file object of the platform keeps it: repeated separators collapsed, no trailing
// separator except for the root.
QString normalizedPath(const QString &path)
{
    QString normalized;
    normalized.reserve(path.size());
    for (const QChar c : path) {
        if (c == QLatin1Char('/') && normalized.endsWith(QLatin1Char('/')))
            continue;
        normalized += c;
    }
    // "/a//b/" is "/a/b/" by now and loses its last separator; "//" is "/" by now and keeps it
    // through the size check.
    if (normalized.size() > 1 && normalized.endsWith(QLatin1Char('/')))
        normalized.chop(1);
    return normalized;
}

// The path's parent folder as written, null when the path names none (a bare name, the root).
QString parentPath(const QString &normalized)
{
    // Expects a path from normalizedPath: "/a/b" gives "/a", "/a" gives "/", and "a" gives null.
    const qsizetype slash = normalized.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || normalized == QLatin1String("/"))
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return normalized.left(slash);
}

QString childPath(const QString &parent, const QString &name)
{
    // A null parent, as parentPath gives for a bare name, must not add a separator: that would
    // turn a relative name into one under the root.
    if (parent.isNull())
        return name;
    if (parent.endsWith(QLatin1Char('/')))
        return parent + name;
    return parent + QLatin1Char('/') + name;
}

// A link counts as something under its name even when it leads nowhere.
bool somethingExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Keeps the walks out of linked folders: deleteFile then removes the link and not the contents it
// leads to, and a link back to a parent cannot make a listing or a zip run for ever.
bool isFolderToEnter(const QFileInfo &info)
{
    return info.isDir() && !info.isSymLink();
}

// A folder that cannot be listed counts as empty.
QFileInfoList entriesOf(const QString &folder, const FileUtils::NameFilter &filter = {})
{
    // QDir takes an empty path for the current folder, whose entries would otherwise be listed
    // here.
    if (folder.isEmpty())
        return {};
    // Hidden and System bring in dot files, special files and broken links. Without them
    // deleteFile would leave such entries behind and its rmdir would fail on a folder that is not
    // empty.
    QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    // The filter sees folder names too, so in a recursive listing a rejected folder hides
    // everything below it.
    if (filter)
        entries.removeIf([&filter](const QFileInfo &entry) { return !filter(entry.fileName()); });
    return entries;
}

// Copies from the input's current position to its end. The commit comes only after the end is
// reached, and an error on the way cancels the output first. A read error names the input, a write
// error the destination.
IoStatus copyToEnd(QIODevice &input, const QString &inputName, const QString &destination)
{
    SaveFile output(destination);
    if (!output.open(QIODevice::WriteOnly))
        return IoStatus::failure(destination, output.errorString());
    char chunk[copyChunkBytes];
    for (;;) {
        const qint64 read = input.read(chunk, copyChunkBytes);
        if (read < 0) {
            output.cancelWriting();
            return IoStatus::failure(inputName, input.errorString());
        }
        if (read == 0) {
            // On a sequential device a read of 0 bytes may only mean that nothing has arrived yet.
            // The wait has no time limit; when it returns false there is no more to come and the
            // copy ends.
            if (input.isSequential() && input.waitForReadyRead(-1))
                continue;
            break;
        }
        // A short write counts as a failure, so a partly written chunk is never committed.
        if (output.write(chunk, read) != read) {
            output.cancelWriting();
            return IoStatus::failure(destination, output.errorString());
        }
    }
    if (!output.commit())
        return IoStatus::failure(destination, output.errorString());
    return IoStatus::success();
}

// The tree's own destination is passed down so that copying a folder into itself ends.
IoStatus
copyTree(const QString &sourceFolder, const QString &destinationFolder, const QString &topDestination)
{
    if (!QFileInfo::exists(destinationFolder))
        QDir().mkpath(destinationFolder);
    // Also catches a failed mkpath, whose result is not looked at above, besides a plain file
    // standing at the destination.
    if (!QFileInfo(destinationFolder).isDir())
        return IoStatus::failure(QStringLiteral("The file being copied to is not a folder"));

    const QDir destination(destinationFolder);
    for (const QFileInfo &entry : entriesOf(sourceFolder)) {
        // Asked before isDir and isFile, which both follow a link and would report on its target.
        if (entry.isSymLink()) {
            Console::log(QStringLiteral(" SKIPPING A LINK WHILE COPYING ") + entry.filePath());
            continue;
        }
        const QString target = destination.filePath(entry.fileName());
        IoStatus status = IoStatus::success();
        if (entry.isDir()) {
            // Copying /a to /a/b meets b while listing /a. Its canonical path equals the top
            // destination, so it is skipped; otherwise b would be copied into b/b, then b/b/b,
            // without end.
            if (entry.canonicalFilePath() == topDestination)
                continue;
            status = copyTree(entry.filePath(), target, topDestination);
        } else if (entry.isFile()) {
            status = FileUtils::copyFile(entry.filePath(), target);
        } else {
            Console::log(QStringLiteral(" SKIPPING A SPECIAL FILE WHILE COPYING ") + entry.filePath());
        }
        // The first failure ends the whole copy; what was copied before it stays in place.
        if (!status)
            return status;
    }
    return IoStatus::success();
}

IoResult<QString> readWholeFile(const QString &path)
{
    const IoResult<QByteArray> bytes = FileUtils::readFileBytes(path);
    if (!bytes)
        return bytes.status();
    // Malformed UTF-8 does not fail the read: it turns into replacement characters.
    const QString text = QString::fromUtf8(bytes.value());
    return orEmpty(text);
}

QString entryNameFor(const QString &file, const QString &rootFolder)
{
    const QString root = QDir(rootFolder).absolutePath();
    // The closing separator keeps a root of /data/in from matching /data/in2/x. For
    // /data/in/sub/a.txt the entry name becomes "sub/a.txt".
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    const QString absolute = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    const QString relative
        = absolute.startsWith(prefix) ? absolute.mid(prefix.size()) : QDir(root).relativeFilePath(absolute);
    return TextReplace::replaceAll(relative, QStringLiteral("\\"), QStringLiteral("/"));
}

} // namespace

QStringList
FileUtils::SubDirectoryFiles::list(const QString &folder, const NameFilter &filter, bool inSequence)
{
    // Only the outermost call clears the list. The nested calls append to the same one, so their
    // return values can be ignored, and the object can be used again for another listing.
    if (m_depth == 0)
        m_files.clear();
    ++m_depth;
    QFileInfoList entries = entriesOf(folder, filter);
    // Sorts the entries of one folder at a time; a subfolder's files then come where that folder
    // stands in its parent's order.
    if (inSequence)
        std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
            return compare(a, b) < 0;
        });
    for (const QFileInfo &entry : std::as_const(entries)) {
        // A link to a file is listed, since isFile follows it; a link to a folder passes neither
        // test and is left out.
        if (isFolderToEnter(entry))
            list(entry.filePath(), filter, inSequence);
        else if (entry.isFile())
            m_files.append(entry.filePath());
    }
    --m_depth;
    return m_files;
}

int FileUtils::SubDirectoryFiles::compare(const QFileInfo &a, const QFileInfo &b)
{
    // Files come before folders, so a folder's own files precede those of its subfolders; within
    // each kind the names decide.
    const bool aIsFolder = a.isDir();
    if (aIsFolder != b.isDir())
        return aIsFolder ? 1 : -1;
    return compareNaturalNames(a.fileName(), b.fileName());
}

bool FileUtils::containsSpecialCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isSpecialCharacter);
}

// Null stays null. "a:b?.txt" becomes "ab.txt", so two different names can end up the same.
QString FileUtils::removeSpecialCharacters(const QString &text)
{
    if (text.isNull())
        return QString();
    QString cleaned("");
    for (const QChar c : text) {
        if (!isSpecialCharacter(c))
            cleaned += c;
    }
    return cleaned;
}

// Swaps one character for one, so the length stays: "a:b" with '_' gives "a_b". The replacement
// itself is not checked against the special characters.
QString FileUtils::replaceSpecialCharacters(const QString &text, QChar replacement)
{
    if (text.isNull())
        return QString();
    QString replaced = text;
    // Iterating by reference detaches the copy, so the caller's text is not changed.
    for (QChar &c : replaced) {
        if (isSpecialCharacter(c))
            c = replacement;
    }
    return replaced;
}

QString FileUtils::removeCharacter(const QString &text, QChar character)
{
    if (text.isNull())
        return QString();
    QString removed = text;
    return removed.remove(character);
}

// Puts nothing in place of a line end, so "a\r\nb" becomes "ab" and the lines run together.
QString FileUtils::removeLineReturns(const QString &text)
{
    if (text.isNull())
        return QString();
    const QString withoutReturns = TextReplace::replaceAll(text, QStringLiteral("\r"), QString(""));
    const QString removed = TextReplace::replaceAll(withoutReturns, QStringLiteral("\n"), QString(""));
    // A text that loses every character is still a text, never a null one.
    return orEmpty(removed);
}

IoStatus FileUtils::copyFile(const QString &source, const QString &destination)
{
    if (source.isNull() || destination.isNull())
        return IoStatus::failure(QStringLiteral("One or more of the files is null "));
    const QFileInfo from(source);
    const QFileInfo to(destination);
    // Canonical paths resolve links and "..", so the same file is recognised under two spellings.
    // Both must exist first: a missing file has an empty canonical path, and two missing ones
    // would compare equal.
    if (from.exists() && to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return IoStatus::failure(destination, QStringLiteral("Is the file being copied"));
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return IoStatus::failure(source, input.errorString());
    return copyToEnd(input, source, destination);
}

IoStatus FileUtils::writeFile(const QString &path, const QByteArray &bytes)
{
    SaveFile file(path);
    // Each step runs only when the one before it succeeded, so the commit is reached only after
    // all the bytes were accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return IoStatus::failure(path + QStringLiteral(": ") + file.errorString());
    return IoStatus::success();
}

namespace {

// Writes the bytes to a marked temporary beside the path (SaveFileLeftovers), created new with the
// mode (less the umask), and renames it onto the path; forced to the disk before the rename when
// asked.
IoStatus writeThroughTemporary(const QString &path, const QByteArray &bytes, mode_t mode, bool durable)
{
    if (path.isEmpty())
        return IoStatus::failure(QStringLiteral("No file to write"));
    QString temporary;
    int descriptor = -1;
    // O_EXCL refuses a name that is already taken, even by a broken link, so no existing file is
    // opened. Only that case tries another name, up to 100 times; another error, such as a missing
    // folder, would just repeat.
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = SaveFileLeftovers::temporaryFor(path);
        descriptor = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0)
        return IoStatus::failure(path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    qsizetype done = 0;
    // write may take fewer bytes than offered, so the loop goes on from what is done. An empty
    // array skips it and still yields an empty file.
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.constData() + done, std::size_t(bytes.size() - done));
        // A signal came before any byte was written; the same write is tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A result of 0 sets no errno, so a full disk is reported for it. The reason is taken
            // before close and remove, which may overwrite errno.
            const QString reason = QString::fromLocal8Bit(std::strerror(written < 0 ? errno : ENOSPC));
            ::close(descriptor);
            QFile::remove(temporary);
            return IoStatus::failure(path + QStringLiteral(": ") + reason);
        }
        done += written;
    }
    // Has to come before the rename: after a crash the path could otherwise name a file whose data
    // never reached the disk.
    if (durable && ::fdatasync(descriptor) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(descriptor);
        QFile::remove(temporary);
        return IoStatus::failure(path + QStringLiteral(": ") + reason);
    }
    // Some file systems report a failed write only at close. The descriptor must not be closed
    // again, even after an error.
    if (::close(descriptor) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        return IoStatus::failure(path + QStringLiteral(": ") + reason);
    }
    // Replaces the target in one step, so a reader opening the path finds the old contents or the
    // new, never a mixture. A link at the path is replaced itself; its target stays untouched.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        return IoStatus::failure(path + QStringLiteral(": ") + reason);
    }
    return IoStatus::success();
}

} // namespace

// A crash soon after can still lose the contents. A caller that writes many files can follow with
// one syncFiles or syncFileSystem for all of them.
IoStatus FileUtils::writeFileUnsynced(const QString &path, const QByteArray &bytes)
{
    // Made as a new file is, with the permissions the umask leaves.
    return writeThroughTemporary(path, bytes, 0666, false);
}

IoStatus FileUtils::writePrivateFile(const QString &path, const QByteArray &bytes)
{
    // The owner's alone from its first byte: a mode narrowed after the creation would leave a
    // moment in which others can open the file and keep reading it.
    const IoStatus written = writeThroughTemporary(path, bytes, 0600, true);
    if (!written)
        return written;
    // The data was synced before the rename; the new name still has to be. The folder is passed as
    // the path, so for /a/b/key this syncs /a/b and then its parent /a.
    return syncFiles({QFileInfo(path).absolutePath()});
}

// Flushes the whole file system that holds the folder, other programs' pending writes included, so
// the cost does not depend on this program's files alone.
IoStatus FileUtils::syncFileSystem(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return IoStatus::failure(folder, QString::fromLocal8Bit(std::strerror(errno)));
    const int synced = ::syncfs(descriptor);
    // Kept before close, which may overwrite errno.
    const int error = errno;
    ::close(descriptor);
    if (synced != 0)
        return IoStatus::failure(folder, QString::fromLocal8Bit(std::strerror(error)));
    return IoStatus::success();
}

namespace {

// Forces the file's data (or the folder's entries) to the disk; a file that is gone is not an error.
IoStatus syncPathToDisk(const QString &path, bool folder)
{
    const int descriptor
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (descriptor < 0)
        return errno == ENOENT ? IoStatus::success()
                               : IoStatus::failure(path, QString::fromLocal8Bit(std::strerror(errno)));
    // fdatasync leaves out metadata that is not needed to read the data back, such as the
    // modification time; the folder gets a full fsync.
    const int synced = folder ? ::fsync(descriptor) : ::fdatasync(descriptor);
    const int error = errno;
    ::close(descriptor);
    if (synced != 0)
        return IoStatus::failure(path, QString::fromLocal8Bit(std::strerror(error)));
    return IoStatus::success();
}

// Syncs every path on many threads: the file system takes the syncs that wait at once into one
// journal commit, so a batch of a thousand costs a few commits rather than a thousand (each
// thread mostly sleeps). The first failure in path order.
IoStatus syncPathsToDisk(const QStringList &paths, bool folders)
{
    // There is one slot for each path, made beforehand: each run writes only the slot of its own
    // index, so the runs need no lock between them.
    std::vector<std::optional<IoStatus>> results(std::size_t(paths.size()));
    runOnThreads(paths.size(), 128,
                 [&](qsizetype i) { results[std::size_t(i)] = syncPathToDisk(paths.at(i), folders); });
    // Scanning by index makes the reported failure independent of which thread ended first. An
    // empty slot is not taken for a failure.
    for (const std::optional<IoStatus> &result : results) {
        if (result && !*result)
            return *result;
    }
    return IoStatus::success();
}

} // namespace

// Syncs the files and the folders that hold them. Each folder is taken once: /a/x and /a/y lead to
// a single sync of /a.
IoStatus FileUtils::syncFiles(const QStringList &files)
{
    QStringList folders;
    for (const QString &file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    // The data first, then the names that point at it.
    const IoStatus data = syncPathsToDisk(files, false);
    // Runs even when a data sync failed, so the other files' names still reach the disk; the data
    // failure is the one returned.
    const IoStatus names = syncPathsToDisk(folders, true);
    return data ? names : data;
}

// Takes over the end of the input: it is closed on success and on failure alike, so the caller
// cannot read on from it.
IoStatus FileUtils::copyFile(QIODevice &input, const QString &destination)
{
    IoStatus status = IoStatus::success();
    if (destination.isNull())
        status = IoStatus::failure(QStringLiteral("One or more of the files is null "));
    else if (!input.isReadable())
        status = IoStatus::failure(QStringLiteral("The input stream is not open for reading"));
    else
        status = copyToEnd(input, QStringLiteral("the input stream"), destination);
    input.close();
    return status;
}

IoStatus FileUtils::copyDirectory(const QString &sourceFolder, const QString &destinationFolder)
{
    if (sourceFolder.isNull() || destinationFolder.isNull())
        return IoStatus::failure(QStringLiteral("One or more of the files is null "));
    // The destination must exist before its canonical path is taken, which is empty for a missing
    // folder. copyTree could then not recognise the destination inside the source.
    if (!QFileInfo::exists(destinationFolder))
        QDir().mkpath(destinationFolder);
    return copyTree(sourceFolder, destinationFolder, QFileInfo(destinationFolder).canonicalFilePath());
}

void FileUtils::createDir(const QString &folder)
{
    if (!folder.isEmpty() && !QFileInfo::exists(folder))
        QDir().mkpath(folder);
}

// Returns the normalized path, or null for a null path and for a bare name that is not yet a
// folder, in which case nothing is created. After an attempt to create the folder the path comes
// back whatever the outcome, so a returned path does not prove that the folder exists.
QString FileUtils::makeDirExist(const QString &folder)
{
    if (folder.isNull())
        return QString();
    const QString path = normalizedPath(folder);
    if (QFileInfo(path).isDir())
        return path;
    const QString parent = parentPath(path);
    if (parent.isNull())
        return QString();
    QDir().mkpath(parent);
    QDir().mkdir(path);
    return path;
}

QString FileUtils::makeParentExist(const QString &file)
{
    // "/a/b/c.txt" makes /a/b. A bare name has no parent, and makeDirExist does nothing for null.
    // The file's path is returned as it was given, not normalized.
    if (!file.isNull())
        makeDirExist(parentPath(normalizedPath(file)));
    return file;
}

// Gives a free name without creating the file, so something else may take the name before the
// caller does. A path that is already free comes back unchanged.
QString FileUtils::createUniqueFile(const QString &file)
{
    if (file.isNull() || !somethingExists(file))
        return file;
    const QString path = normalizedPath(file);
    const QString parent = parentPath(path);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // "/a/photo.jpg" gives "/a/photo_1.jpg", then "/a/photo_2.jpg" if that is taken. Only the last
    // dot counts: "a.tar.gz" becomes "a.tar_1.gz".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString("") : name.mid(dot);
    for (qint64 number = 1;; ++number) {
        const QString candidate
            = childPath(parent, base + QLatin1Char('_') + QString::number(number) + extension);
        if (!somethingExists(candidate))
            return candidate;
    }
}

// Deletes a file, a link or a whole folder tree. False means that something remained or that there
// was nothing to delete; what could be deleted is gone even then.
bool FileUtils::deleteFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (isFolderToEnter(info)) {
        bool allDeleted = true;
        // The recursive call stands left of the && so that it runs after an earlier failure too;
        // the other way round, the first failure would spare the remaining entries.
        for (const QFileInfo &entry : entriesOf(path))
            allDeleted = deleteFile(entry.filePath()) && allDeleted;
        return QDir().rmdir(path) && allDeleted;
    }
    if (QFile::remove(path))
        return true;
    // The second attempt uses the absolute path and changes no permissions.
    return QFile::remove(makeDeleteable(path));
}

bool FileUtils::deleteDir(const QString &path)
{
    return deleteFile(path);
}

QString FileUtils::makeDeleteable(const QString &file)
{
    return file.isNull() ? QString() : QFileInfo(file).absoluteFilePath();
}

// Only tests whether the file can be written and changes nothing; a missing file gives false.
bool FileUtils::makeWriteable(const QString &file)
{
    return !file.isEmpty() && QFileInfo(file).isWritable();
}

QString FileUtils::getDesktop()
{
    return QDir(getUserHomeDir()).filePath(QStringLiteral("Desktop"));
}

QString FileUtils::getUserHomeDir()
{
    return QDir::homePath();
}

QString FileUtils::getProgramFilesDir()
{
    return programFilesDir(SystemPlatform::isMac());
}

// The lowered suffix is captured by value, so the filter may outlive the caller's string. The dot
// belongs in the suffix: ".jpg" accepts "A.JPG", while "jpg" would accept "notjpg" as well.
FileUtils::NameFilter FileUtils::getFileFilter(const QString &suffix)
{
    const QString lowerSuffix = suffix.toLower();
    return [lowerSuffix](const QString &name) {
        return name.toLower().endsWith(lowerSuffix);
    };
}

QStringList FileUtils::getSubDirectoryFiles(const QString &folder, const NameFilter &filter)
{
    // A new listing for each call, so calls share no state. The order is whatever the file system
    // gives.
    SubDirectoryFiles listing;
    return listing.list(folder, filter, false);
}

QStringList FileUtils::getSubDirectoryFilesInSequence(const QString &folder, const NameFilter &filter)
{
    SubDirectoryFiles listing;
    return listing.list(folder, filter, true);
}

IoResult<QByteArray> FileUtils::readFileBytes(const QString &path)
{
    if (path.isNull())
        return IoStatus::failure(QStringLiteral("The file is null"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(path, file.errorString());
    QByteArray bytes = file.readAll();
    // readAll returns a plain array even when it breaks off, so a read error shows only here.
    if (file.error() != QFileDevice::NoError)
        return IoStatus::failure(path, file.errorString());
    return bytes;
}

IoResult<QString> FileUtils::readFileToString(const QString &file)
{
    return readWholeFile(file);
}

IoResult<QString> FileUtils::readFileToStringByteArray(const QString &file)
{
    return readWholeFile(file);
}

IoStatus FileUtils::zipDirectory(const QString &folder, const QString &zipFile, const ZipProgress &progress)
{
    if (folder.isNull() || zipFile.isNull())
        return IoStatus::failure(QStringLiteral("One or more of the files is null "));
    IoResult<std::unique_ptr<ZipWriter>> zip = ZipWriter::create(zipFile);
    if (!zip)
        return zip.status();
    // The folder is its own root at first; the recursion changes the first argument and keeps the
    // second, so entry names stay relative to the top.
    const IoStatus added = transAndZipDir(folder, folder, *zip.value(), progress);
    if (!added)
        return added;
    // close is called only after each entry was added, and its status is the result: an archive
    // that cannot be finished counts as a failure.
    return zip.value()->close();
}

IoStatus FileUtils::transAndZipDir(const QString &folder,
                                   const QString &rootFolder,
                                   ZipWriter &zip,
                                   const ZipProgress &progress)
{
    // The archive may lie inside the folder being zipped. Both sides are compared as cleaned
    // absolute paths, so that it is not added to itself.
    const QString archive = QDir::cleanPath(QFileInfo(zip.path()).absoluteFilePath());
    for (const QFileInfo &entry : entriesOf(folder)) {
        IoStatus status = IoStatus::success();
        // Folders get no entry of their own, so an empty folder leaves no trace in the archive.
        if (isFolderToEnter(entry))
            status = transAndZipDir(entry.filePath(), rootFolder, zip, progress);
        else if (entry.isFile() && QDir::cleanPath(entry.absoluteFilePath()) != archive)
            status = zip.addFile(entry.filePath(), entryNameFor(entry.filePath(), rootFolder), progress);
        if (!status)
            return status;
    }
    return IoStatus::success();
}

IoStatus FileUtils::zipFile(const QString &file, const QString &zipFile)
{
    if (file.isNull() || zipFile.isNull())
        return IoStatus::failure(QStringLiteral("One or more of the files is null "));
    IoResult<std::unique_ptr<ZipWriter>> zip = ZipWriter::create(zipFile);
    if (!zip)
        return zip.status();
    const IoStatus added = zip.value()->addFile(file, QFileInfo(file).fileName());
    if (!added)
        return added;
    return zip.value()->close();
}

// Adds to a writer that the caller has opened and must close, so several files can go into one
// archive.
IoStatus FileUtils::zipFile(const QString &file, const QString &entryName, ZipWriter &zip)
{
    if (file.isNull() || entryName.isNull())
        return IoStatus::failure(QStringLiteral("One or more of the files is null "));
    return zip.addFile(file, TextReplace::replaceAll(entryName, QStringLiteral("\\"), QStringLiteral("/")));
}

namespace {

// One renameat2 with its flags; a failure names the target.
IoStatus renameWithFlags(const QString &source, const QString &target, unsigned int flags)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags) == 0)
        return IoStatus::success();
    // Kept before the message is built, since the string work may change errno.
    const int error = errno;
    return IoStatus::failure(target, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

// Fails when the target exists. The kernel checks and renames in one step, which a separate look
// at the target could not do. A file system without support for the flag makes the call fail too.
IoStatus FileUtils::renameNoReplace(const QString &source, const QString &target)
{
    return renameWithFlags(source, target, RENAME_NOREPLACE);
}

// Both paths must exist and lie on the same file system. They trade places in one step, so neither
// name is missing in between.
IoStatus FileUtils::exchangePaths(const QString &first, const QString &second)
{
    return renameWithFlags(first, second, RENAME_EXCHANGE);
}

// An existing target file is replaced in one step. A plain rename does not cross file systems, and
// the failure then names the target.
IoStatus FileUtils::replaceFile(const QString &source, const QString &target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::rename(from.constData(), to.constData()) == 0)
        return IoStatus::success();
    const int error = errno;
    return IoStatus::failure(target, QString::fromLocal8Bit(std::strerror(error)));
}

QString FileUtils::getUniqueFileName()
{
    // The counter is 1 before its first use and raised before each; the clock's text has a fixed
    // width, so tokens of different counts never meet.
    static std::atomic<qint64> uniqueSaveVal{1};
    // The atomic increment gives each thread its own count. The first call, with the clock at
    // 1234567890123, gives "21234567890123". Another process starts from the same count, so the
    // tokens are distinct within one process only.
    return QString::number(++uniqueSaveVal) + QString::number(QDateTime::currentMSecsSinceEpoch());
}

} // namespace orvella
