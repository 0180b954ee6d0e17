#pragma once

#include "base/ArchiveBudget.h"
#include "base/IoResult.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileInfo;
class QIODevice;

namespace orvella {

// The program's toolbox for files and folders: copying and deleting trees, making folders exist,
// the user's standard folders, cleaning names, listing trees and writing and extracting zip
// archives. Files and folders are paths; a null path means none.
//
// Stateless and safe to call from any thread. No helper follows a symbolic link into a folder:
// a link met while walking a tree is deleted as a link, not copied, and not descended into
// when listing or zipping (a link to a file is listed and zipped as that file); deleting a link
// removes the link itself. A folder the caller names to copy, list or zip is taken as the system
// resolves it. Every file written replaces the previous one at once, so a failed write leaves
// the old file.
class FileUtils
{
public:
    using NameFilter = std::function<bool(const QString &name)>;

    // Both optional: the number of entries before the first, the running count after each.
    struct UnzipListener
    {
        std::function<void(qint64 entries)> entryCount;
        std::function<void(qint64 entriesDone)> entryDone;
    };

    // The state of one recursive listing, and the order of an in-sequence listing.
    class SubDirectoryFiles
    {
    public:
        // All files below the folder, depth first; each folder's entries in natural order when
        // asked. The filter sees every name, so a folder it refuses is not entered.
        QStringList list(const QString &folder, const NameFilter &filter, bool inSequence);

        // Plain files before folders, then the natural order of the names; negative, zero or
        // positive, as a comparator.
        static int compare(const QFileInfo &a, const QFileInfo &b);

    private:
        QStringList m_files;
        int m_depth = 0;
    };

    FileUtils() = delete;

    // A token for a new file name: a program-wide counter, 1 at start and raised before each use,
    // followed by the clock's milliseconds. No two calls get the same token.
    static QString getUniqueFileName();

    // Names: the ten characters \ / : * ? " < > | ~ that file systems refuse.
    static bool containsSpecialCharacter(const QString &text);
    static QString removeSpecialCharacters(const QString &text);
    static QString replaceSpecialCharacters(const QString &text, QChar replacement);
    static QString removeCharacter(const QString &text, QChar character);
    // Carriage returns, then line feeds, removed.
    static QString removeLineReturns(const QString &text);

    // The one whole-file write: the bytes go to a temporary file that then replaces the file, so a
    // failed write leaves the previous file. A failure reads "<path>: <reason>".
    static IoStatus writeFile(const QString &path, const QByteArray &bytes);
    // The same write, replaced as atomically, but not forced to the disk: for files that can be
    // made again (proxies) or that the caller makes durable later, many at once, with
    // syncFileSystem. A kill never leaves a part of the bytes under the name; a power cut may.
    // The temporary file is named as writeFile's is (SaveFileLeftovers).
    static IoStatus writeFileUnsynced(const QString &path, const QByteArray &bytes);
    // The whole-file write for files that hold a password, a key, card data or customers' names
    // and addresses: the temporary file (named as writeFile's is) is created readable and
    // writable by its owner alone, forced to the disk, and then replaces the file.
    static IoStatus writePrivateFile(const QString &path, const QByteArray &bytes);
    // Forces every file written to the folder's file system to the disk, in one step.
    static IoStatus syncFileSystem(const QString &folder);
    // Forces the files, and their folders' entries of them, to the disk in one batch of syncs
    // that wait at once on many threads: what a batch of writeFileUnsynced left becomes durable
    // together, without waiting for the rest of the file system. A file that is gone is skipped (a later
    // write or deletion replaced it); the first other failure is answered, after every file was tried.
    static IoStatus syncFiles(const QStringList &files);

    // Copying onto the same file fails and leaves it as it was.
    static IoStatus copyFile(const QString &source, const QString &destination);
    // Reads the open device to its end (waiting on a sequential one), then closes it, also on
    // failure.
    static IoStatus copyFile(QIODevice &input, const QString &destination);
    // Copies the tree, overwriting files of the same name; links inside it are skipped and
    // logged. A failure midway leaves what was copied so far.
    static IoStatus copyDirectory(const QString &sourceFolder, const QString &destinationFolder);

    static void createDir(const QString &folder);
    // The folder, made with its missing parents; null for null and for a path without a parent
    // folder. The folder is returned even when it could not be made.
    static QString makeDirExist(const QString &folder);
    // Makes the file's parent folder exist as makeDirExist does; returns the file.
    static QString makeParentExist(const QString &file);
    // The file when nothing (not even a broken link) has its name, else the first free
    // "<base>_<n><.extension>" beside it. Creates nothing.
    static QString createUniqueFile(const QString &file);

    // Renames within one file system and never replaces: when the target name is taken (even by
    // a broken link) the rename fails and both stay as they were. A plain rename would silently
    // replace the target. A failure names the target and the reason.
    static IoStatus renameNoReplace(const QString &source, const QString &target);
    // Renames within one file system onto the target's name, replacing a file there in one step:
    // at every instant the name holds the old file or the new one. A failure leaves both as they
    // were and names the target and the reason.
    static IoStatus replaceFile(const QString &source, const QString &target);
    // Swaps two names of one file system in one step (files or folders, both present): at every
    // instant each name holds one of the two. A failure leaves both as they were.
    static IoStatus exchangePaths(const QString &first, const QString &second);

    // True when the file, or the folder with everything below it, is gone; deletes what it can.
    static bool deleteFile(const QString &path);
    static bool deleteDir(const QString &path);
    static QString makeDeleteable(const QString &file);
    static bool makeWriteable(const QString &file);

    static QString getDesktop();
    static QString getUserHomeDir();
    static QString getProgramFilesDir();

    // Accepts a name that ends with the suffix, both lower-cased.
    static NameFilter getFileFilter(const QString &suffix);
    // The files below the folder, each folder's entries in the order the system lists them.
    static QStringList getSubDirectoryFiles(const QString &folder, const NameFilter &filter = {});
    static QStringList getSubDirectoryFilesInSequence(const QString &folder, const NameFilter &filter);

    // The whole file as it is on disk.
    static IoResult<QByteArray> readFileBytes(const QString &path);
    // The whole file decoded as UTF-8.
    static IoResult<QString> readFileToString(const QString &file);
    static IoResult<QString> readFileToStringByteArray(const QString &file);

    // A new archive of the folder's files, named relative to the folder with "/" between folders;
    // folders get no entries of their own. The progress is told once per file as it is written.
    static IoStatus
    zipDirectory(const QString &folder, const QString &zipFile, const ZipProgress &progress = {});
    // Adds the folder's files, recursively, named relative to the root. The archive being
    // written is never added to itself.
    static IoStatus transAndZipDir(const QString &folder,
                                   const QString &rootFolder,
                                   ZipWriter &zip,
                                   const ZipProgress &progress = {});
    // A new archive holding the one file under its plain name.
    static IoStatus zipFile(const QString &file, const QString &zipFile);
    // Adds the file under the name (backslashes become "/"); the archive stays open.
    static IoStatus zipFile(const QString &file, const QString &entryName, ZipWriter &zip);

    // What an extraction is told and may write.
    struct UnzipOptions
    {
        explicit UnzipOptions(ArchiveKind kind)
            : budget(ArchiveBudget::of(kind))
        {}

        UnzipListener listener;
        ArchiveBudget budget;
        // None: every entry. Otherwise only the entries whose names it accepts are written; the
        // others are still counted against the budget's number of entries.
        NameFilter entries;
        // Every file written is readable and writable by its owner alone from its first byte,
        // for archives that hold customers' data; otherwise it takes the mode the umask leaves.
        bool ownerOnly = false;
    };

    // Extracts every entry below the output folder and returns the files written, in archive
    // order. An entry that would land outside the folder (absolute, climbing out, a link entry,
    // or passing through a link already in the folder) stops the extraction with an error. An
    // archive over the budget of its kind (or over the free space of the folder) is refused before
    // anything is written when its entries declare it, and otherwise where its inflated data
    // passes the budget. A refused or failed extraction leaves nothing of itself: the files are
    // first written into a hidden folder inside the output folder and moved to their places only
    // when all are whole, and the folders it made are removed. A file that is not an archive fails
    // before the folder is made; an archive without entries makes no folder. The files and folders
    // are synced to disk once, at the end.
    static IoResult<QStringList> unzip(const QString &zipFile,
                                       const QString &outputDir,
                                       ArchiveKind kind,
                                       const UnzipListener &listener = {});
    static IoResult<QStringList> unzip(const QString &zipFile,
                                       const QString &outputDir,
                                       ZipReader::OpenMode mode,
                                       ArchiveKind kind,
                                       const UnzipListener &listener = {});
    static IoResult<QStringList>
    unzip(const QString &zipFile, const QString &outputDir, const UnzipOptions &options);
    // Closes the archive after the last entry; not owned.
    static IoResult<QStringList>
    unzip(ZipReader *archive, const QString &outputDir, const UnzipOptions &options);
};

} // namespace orvella
