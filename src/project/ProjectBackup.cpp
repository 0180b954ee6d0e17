/*
 * Packs a project folder into one archive and unpacks it again. A caller gets a free path from
 * freeBackupPath, which builds on backupFileName, and passes it to writeBackup. Nothing reserves
 * that path in between, so writeBackup ends with a rename that refuses to replace a file. The
 * calls share no state, and failures come back as a status.
 */
#include "project/ProjectBackup.h"

#include "base/FileUtils.h"
#include "base/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvella {

namespace {

const QString kProjectBackupSuffix = QStringLiteral(".backup");

} // namespace

QString ProjectBackup::backupFileName(const QString &projectName)
{
    static const QString reserved = QStringLiteral("\\/:*?\"<>|~");
    QString name = projectName;
    for (QChar &c : name) {
        if (reserved.contains(c))
            c = QLatin1Char('_');
    }
    return name + kProjectBackupSuffix;
}

QString ProjectBackup::freeBackupPath(const QString &folder, const QString &projectName)
{
    const QDir target(folder);
    const QString plain = backupFileName(projectName);
    QString path = target.filePath(plain);
    // The number goes before the suffix: with "Ann_Lee.backup" taken, the stem "Ann_Lee" gives
    // "Ann_Lee_1.backup", then "Ann_Lee_2.backup".
    const QString stem = plain.left(plain.size() - kProjectBackupSuffix.size());
    // The link test catches a link whose target is gone, for which exists is false.
    for (int number = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++number)
        path = target.filePath(stem + QLatin1Char('_') + QString::number(number) + kProjectBackupSuffix);
    return path;
}

IoStatus ProjectBackup::writeBackup(const QString &projectFolder, const QString &target, const Progress &progress)
{
    const QFileInfo targetInfo(target);
    // Beside the target, so that the rename stays on one file system.
    const QString partial = targetInfo.dir().filePath(QLatin1Char('.') + targetInfo.fileName()
                                                      + QStringLiteral(".partial"));
    // A partial file left by an interrupted run would block this one, so it goes first.
    if (QFileInfo::exists(partial) && !FileUtils::deleteFile(partial))
        return IoStatus::failure(partial, QStringLiteral("cannot be replaced"));

    if (!QFileInfo(projectFolder).isDir())
        return IoStatus::failure(projectFolder, QStringLiteral("the project folder is missing"));
    const QStringList files = FileUtils::getSubDirectoryFiles(projectFolder);
    if (progress.started)
        progress.started(int(files.size()));

    IoResult<std::unique_ptr<ZipWriter>> zip = ZipWriter::create(partial, ZipWriter::Access::OwnerOnly);
    if (!zip)
        return zip.status();
    IoStatus status = FileUtils::transAndZipDir(projectFolder, projectFolder, *zip.value(), progress.fileWritten);
    // Closing can fail too, so its status decides whether the archive is renamed.
    if (status) {
        status = zip.value()->close();
    }
    // The writer is destroyed before the rename or removal, since Windows can refuse both on an
    // open file.
    zip.value().reset();
    if (status)
        status = FileUtils::renameNoReplace(partial, target);
    if (!status)
        QFile::remove(partial);
    return status;
}

IoResult<QStringList> ProjectBackup::extractBackup(const QString &archive,
                                                   const QString &folder,
                                                   const std::function<void(qint64 entries)> &started,
                                                   const std::function<void(qint64 done)> &entryDone)
{
    FileUtils::UnzipOptions options(ArchiveKind::ProjectBackup);
    options.listener.entryCount = started;
    options.listener.entryDone = entryDone;
    options.ownerOnly = true;
    return FileUtils::unzip(archive, folder, options);
}

} // namespace orvella
