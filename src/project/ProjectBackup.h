#pragma once

#include "base/IoResult.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orvella {

// The backup archive of a project: one zip archive (deflate) of every file below the project
// folder, each named by its path relative to the folder with "/" between folders. The originals
// live outside the folder and are never in it. Restoring extracts an archive into a new project
// folder. A backup holds the orders, their customers and addresses: the archive and every file
// restored from one are the owner's alone from their first byte. Nothing here shows anything; the
// Manage Projects dialog and the benchmark drive it.
//
// Threads: any thread; one call works on its own files only.
class ProjectBackup
{
public:
    ProjectBackup() = delete;

    // Told the number of files once before the first is written, then once per file written.
    struct Progress
    {
        std::function<void(int files)> started;
        std::function<void()> fileWritten;
    };

    // The project name with each of \ / : * ? " < > | ~ replaced by "_", then ".backup".
    static QString backupFileName(const QString &projectName);
    // That name in the folder, or, when a file of that name exists, the name with "_1", "_2", ...
    // before ".backup": the first whose file does not exist.
    static QString freeBackupPath(const QString &folder, const QString &projectName);

    // Writes the archive of the project folder to the target. The archive is built under a hidden
    // name beside the target and renamed to it only when it is whole, never over a file that
    // appeared there meanwhile; a failure leaves neither file.
    static IoStatus writeBackup(const QString &projectFolder, const QString &target, const Progress &progress = {});

    // Extracts the archive into the folder and returns the files written. Entries that would land
    // outside the folder, and links, fail the extraction; an archive that would unpack to far more
    // than it holds, or to more entries than a project has, is refused with a message that names
    // it. A failed extraction leaves nothing of itself in the folder.
    static IoResult<QStringList> extractBackup(const QString &archive,
                                               const QString &folder,
                                               const std::function<void(qint64 entries)> &started = {},
                                               const std::function<void(qint64 done)> &entryDone = {});
};

} // namespace orvella
