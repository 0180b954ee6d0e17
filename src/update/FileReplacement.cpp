/*
 * Swaps each download onto its target by renames and keeps the old file as a backup until the new
 * one is in place with the expected size. Entries are handled one by one and a failure does not
 * stop the loop, so a call can end with some targets new and others old. Two flags collect the
 * outcome, and a failed restore outranks a file that was not updated.
 */
#include "update/FileReplacement.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "update/UpdateVersions.h"

#include <QFileInfo>

namespace orvella {

namespace {

FileReplacement::Rename &renameSeam()
{
    static FileReplacement::Rename rename;
    return rename;
}

IoStatus renameFile(const QString &from, const QString &to)
{
    // An empty function selects the plain rename, so setting an empty one restores the default.
    const FileReplacement::Rename &rename = renameSeam();
    return rename ? rename(from, to) : FileUtils::replaceFile(from, to);
}

} // namespace

void FileReplacement::setRenameForTests(Rename rename)
{
    renameSeam() = std::move(rename);
}

FileReplacement::Result FileReplacement::replaceFiles(const QHash<QString, QString> &replacements,
                                                      const QHash<QString, QString> &versions)
{
    bool notUpdated = false;
    bool restoreFailed = false;
    for (auto entry = replacements.cbegin(); entry != replacements.cend(); ++entry) {
        const QString &download = entry.key();
        const QString &target = entry.value();
        // Read before the rename, after which the download's own path no longer exists.
        const qint64 downloadLength = QFileInfo(download).size();
        const QString backup = target + QLatin1String(".tmp2");
        const bool hadTarget = QFileInfo::exists(target);
        if (hadTarget) {
            FileUtils::deleteFile(backup);
            const IoStatus movedAside = renameFile(target, backup);
            if (!movedAside) {
                Console::log(QStringLiteral(" ERROR updating system files: ") + movedAside.errorMessage());
                FileUtils::deleteFile(download);
                notUpdated = true;
                // The old file never left its name, so there is nothing to restore.
                continue;
            }
        }
        const IoStatus placed = renameFile(download, target);
        // A rename that succeeds but leaves a file of another length takes the failure path below.
        if (placed && QFileInfo(target).size() == downloadLength) {
            UpdateVersions::updateLog(target, versions.value(target));
            FileUtils::deleteFile(backup);
            continue;
        }
        Console::log(QStringLiteral(" ERROR updating system files: ") + placed.errorMessage());
        FileUtils::deleteFile(download);
        // The condition itself performs the restore. hadTarget is tested first because no backup
        // was made without an earlier file.
        if (hadTarget && !renameFile(backup, target))
            restoreFailed = true;
        else
            notUpdated = true;
    }
    if (restoreFailed)
        return Result::RestoreFailed;
    return notUpdated ? Result::NotUpdated : Result::Replaced;
}

} // namespace orvella
