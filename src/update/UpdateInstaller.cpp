/*
 * Downloads the selected files one after another and puts each in place according to its kind.
 * Archives, album packs, template sets and start-up catalogues are installed at once, while a
 * plain file stays as its ".tmp" download and is noted in two tables: download to target, and
 * target to version. The mutex guards these tables, because cancel() may empty them while
 * install() is running. A failed file is logged and the loop goes on with the next; the Outcome
 * gathers what happened over the whole list.
 */
#include "update/UpdateInstaller.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/ProgressReceiver.h"
#include "base/StagedFolder.h"
#include "base/settings/DataHome.h"
#include "update/UpdateDownload.h"
#include "update/UpdateVersions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvella {

namespace {

// Gives template downloads a folder of their own, "LabTempdemo" for lab id "demo", because
// updateLabTemplates later deletes the whole folder the download lies in. Null when there is no
// lab settings folder or the id is not a plain name.
QString labTempFolder(const QString &labId)
{
    const QString labs = DataHome::getLabSettingsFolder();
    if (labs.isNull() || !PathContainment::isSafeName(labId))
        return QString();
    return FileUtils::makeDirExist(QDir(labs).filePath(QStringLiteral("LabTemp") + labId));
}

} // namespace

UpdateInstaller::UpdateInstaller(bool startedWithoutLab, ProgressReceiver *progress)
    : m_startedWithoutLab(startedWithoutLab)
    , m_progress(progress)
{
}

IoStatus UpdateInstaller::unpack(const QString &archive, const QString &folder, ArchiveKind kind, ProgressReceiver *progress)
{
    FileUtils::UnzipOptions options(kind);
    if (progress) {
        options.listener.entryCount = [progress](qint64 entries) { progress->configProgressTick(entries); };
        options.listener.entryDone = [progress](qint64 done) { progress->updateProgressTick(done); };
    }
    const IoResult<QStringList> unpacked = FileUtils::unzip(archive, folder, options);
    return unpacked ? IoStatus::success() : IoStatus::failure(unpacked.errorMessage());
}

// Other files are downloaded straight into the folder they belong in, so the ".tmp" file lies
// beside its target.
QString UpdateInstaller::downloadFolder(const UpdateFile &file)
{
    if (file.fileLocation == QLatin1String("lab-templates-dir"))
        return labTempFolder(file.labId);
    return UpdateVersions::resolveFolder(file.fileLocation, file.labId);
}

UpdateInstaller::Outcome UpdateInstaller::install(const QList<UpdateFile> &list)
{
    Outcome outcome;
    for (const UpdateFile &file : list) {
        if (m_progress)
            m_progress->updateProgressTick(0);
        // The manifests select no entry without a folder; a list that holds one anyway asked
        // for a place an update never writes to.
        const QString folder = downloadFolder(file);
        if (folder.isNull()) {
            Console::log(QStringLiteral("COUDL NOT DOWNLOAD AN UPDATE FILE no folder for ") + file.fileLocation);
            outcome.downloadError = true;
            continue;
        }
        // A download that cannot be fetched skips its element silently; one that fails a check
        // is a failed install.
        UpdateDownload::Downloaded download;
        // Only a plain failure is repeated, up to three times in all. A refused download would
        // fail the same checks again, and a cancelled one is not wanted any more.
        for (int attempt = 0; attempt < 3; ++attempt) {
            download = UpdateDownload::download(file.downloadPath, folder, file.fileName, file.sha256, m_progress, &m_cancelled);
            if (download.ok() || download.refused || m_cancelled.load())
                break;
        }
        // After a cancel the loop still passes over the remaining entries, but their downloads end
        // as failures and are skipped here.
        if (!download.ok()) {
            Console::log(QStringLiteral("COUDL NOT DOWNLOAD AN UPDATE FILE ") + download.error);
            outcome.downloadError |= download.refused;
            continue;
        }
        const IoStatus installed = installOne(file, folder, download.file, outcome);
        if (!installed) {
            Console::log(QStringLiteral("COUDL NOT DOWNLOAD AN UPDATE FILE ") + installed.errorMessage());
            outcome.downloadError = true;
        }
    }
    return outcome;
}

// The first matching case wins, so the order counts: after a start without a lab, a name ending in
// "lab.zip" is treated as a catalogue even if unzip is set, and an entry with unzip set does not
// reach the album or template case.
IoStatus UpdateInstaller::installOne(const UpdateFile &file, const QString &folder, const QString &download, Outcome &outcome)
{
    const QString target = QDir(folder).filePath(file.fileName);
    if (m_startedWithoutLab && file.fileName.endsWith(QLatin1String("lab.zip"))) {
        const IoStatus installed = installCatalogue(file, download);
        outcome.catalogueInstalled |= installed.ok();
        return installed;
    }
    if (file.unzip) {
        const IoStatus unpacked = unpack(download, folder, ArchiveKind::UpdateArchive);
        FileUtils::deleteFile(download);
        if (!unpacked)
            return unpacked;
        // The version is logged only after unpacking has succeeded, so a failed archive is not
        // recorded as installed. It is logged under the entry's file name, not under the names
        // inside the archive.
        UpdateVersions::updateLog(target, file.version);
        outcome.archiveUnpacked = true;
        return IoStatus::success();
    }
    if (file.fileLocation == QLatin1String("album-co-dir")) {
        const IoStatus installed = updateAlbum(download, target, file.version);
        outcome.albumPackInstalled |= installed.ok();
        return installed;
    }
    if (file.fileLocation == QLatin1String("lab-templates-dir")) {
        const IoStatus installed = updateLabTemplates(download, file.version, m_progress, file.labId);
        outcome.templateSetInstalled |= installed.ok();
        return installed;
    }
    // Testing the flag and adding the rows under one lock leaves no gap for cancel(): either it
    // ran before, and the download is deleted here, or it runs afterwards and finds the row. Being
    // cancelled counts as success, so no download error is reported.
    std::lock_guard lock(m_mutex);
    if (m_cancelled.load()) {
        FileUtils::deleteFile(download);
        return IoStatus::success();
    }
    m_replacements.insert(download, target);
    m_versions.insert(target, file.version);
    return IoStatus::success();
}

// The archive brings a "lab.xml", which is renamed after the lab: for id "demo" it becomes
// "demo.lab". The version is logged for that name, the same one the checker compares for a
// rewritten lab location.
IoStatus UpdateInstaller::installCatalogue(const UpdateFile &file, const QString &download)
{
    const QString catalogues = DataHome::getLabLiteLabsDirectory();
    const IoStatus unpacked = unpack(download, catalogues, ArchiveKind::LabZip);
    FileUtils::deleteFile(download);
    if (!unpacked)
        return unpacked;
    if (!PathContainment::isSafeName(file.labId))
        return IoStatus::failure(QStringLiteral("the catalogue's lab id is not a plain name"));
    const QDir folder(catalogues);
    const QString catalogue = folder.filePath(file.labId + QStringLiteral(".lab"));
    for (const QString &name : {QStringLiteral("lab.xml.log"), QStringLiteral("lab_splash_screen.gif")})
        QFile::remove(folder.filePath(name));
    // The old catalogue has to go first, because the rename below is not meant to replace an
    // existing file.
    QFile::remove(catalogue);
    const IoStatus renamed = FileUtils::renameNoReplace(folder.filePath(QStringLiteral("lab.xml")), catalogue);
    // Does nothing after a successful rename; after a failed one it clears the unpacked file away.
    // The outcome was already kept in renamed.
    QFile::remove(folder.filePath(QStringLiteral("lab.xml")));
    if (!renamed)
        return renamed;
    UpdateVersions::updateLog(catalogue, file.version);
    return IoStatus::success();
}

// Raising the flag ends a running transfer, and the downloads still waiting in the table are
// deleted. What has already been unpacked or swapped in stays installed.
void UpdateInstaller::cancel()
{
    std::lock_guard lock(m_mutex);
    m_cancelled.store(true);
    for (auto entry = m_replacements.cbegin(); entry != m_replacements.cend(); ++entry)
        FileUtils::deleteFile(entry.key());
    m_replacements.clear();
    m_versions.clear();
}

// Returns a copy taken under the lock, so the caller can go through it while install() or cancel()
// changes the original.
UpdateInstaller::Table UpdateInstaller::replacementTable() const
{
    std::lock_guard lock(m_mutex);
    return m_replacements;
}

UpdateInstaller::Table UpdateInstaller::versionTable() const
{
    std::lock_guard lock(m_mutex);
    return m_versions;
}

// The pack is unpacked into the folder above the target, so the archive itself must contain the
// maker's folder. For a target ".../AlbumCompanies/MakerA" the backup is ".../Backup/MakerA",
// beside the makers' folder and not inside it.
IoStatus UpdateInstaller::updateAlbum(const QString &download, const QString &target, const QString &version)
{
    const QFileInfo targetInfo(target);
    const QString makers = targetInfo.absolutePath();
    QString backup;
    if (targetInfo.isDir()) {
        backup = QDir(FileUtils::makeDirExist(QFileInfo(makers).absolutePath() + QStringLiteral("/Backup")))
                     .filePath(targetInfo.fileName());
        // Clears an older backup, so that files from an earlier version do not mix with this copy.
        FileUtils::deleteDir(backup);
        const IoStatus copied = FileUtils::copyDirectory(target, FileUtils::makeDirExist(backup));
        if (!copied)
            Console::log(QStringLiteral(" COULD NOT COPY THE ALBUM DIRECTORY TO MAKE A BACKUP ") + copied.errorMessage());
    }
    const IoStatus unpacked = unpack(download, makers, ArchiveKind::UpdateArchive);
    FileUtils::deleteFile(download);
    if (unpacked) {
        if (!backup.isNull())
            FileUtils::deleteDir(backup);
        UpdateVersions::updateLog(target, version);
        return IoStatus::success();
    }
    Console::log(QStringLiteral("ALBUM COMPANY NOT UPDATED ") + unpacked.errorMessage());
    // A maker that had no folder before has no backup, so there is nothing to put back.
    if (!backup.isNull()) {
        FileUtils::deleteDir(target);
        const IoStatus restored = FileUtils::copyDirectory(backup, FileUtils::makeDirExist(target));
        // The backup is given up only once it has been copied back; otherwise it stays on disk.
        if (restored)
            FileUtils::deleteDir(backup);
        else
            Console::log(QStringLiteral(" COULDN'T RESTORE BACKUP AFTER UPDATE FAILIED ") + restored.errorMessage());
    }
    // Even after a successful restore the unpacking error is returned, so the install is reported
    // as failed.
    return unpacked;
}

IoStatus UpdateInstaller::updateLabTemplates(const QString &download,
                                             const QString &version,
                                             ProgressReceiver *progress,
                                             const QString &labId)
{
    const QString templates = UpdateVersions::labTemplateFolder(labId);
    if (templates.isNull())
        return IoStatus::failure(QStringLiteral("the lab id is not a plain name"));
    // This whole folder is deleted below, whether the update works or not. The download must
    // therefore lie in a folder of its own, as labTempFolder provides, and not among files that
    // are still needed.
    const QString downloadFolder = QFileInfo(download).absolutePath();
    // The new set is unpacked beside the lab's templates and swapped with them in one step: until
    // then the old set stays in place, so a failure or a kill midway leaves it as it was.
    IoResult<StagedFolder> staged = StagedFolder::begin(templates, StagedFolder::Existing::Replaced);
    if (!staged) {
        Console::errorLog(QStringLiteral(" could not rename the lab templates directory to a temp folder ")
                          + staged.errorMessage());
        FileUtils::deleteDir(downloadFolder);
        return staged.status();
    }
    if (progress)
        progress->updateProgressText(QStringLiteral("Unpacking Lab Templates"));
    IoStatus installed = unpack(download, staged.value().path(), ArchiveKind::UpdateArchive, progress);
    FileUtils::deleteDir(downloadFolder);
    // The swap happens only after the archive has unpacked completely; otherwise the unpacking
    // error is passed on and the lab's current templates are not touched.
    if (installed)
        installed = staged.value().publishExtracted();
    if (!installed) {
        Console::errorLog(QStringLiteral("there was an error unzipping the lab templates ") + installed.errorMessage());
        return installed;
    }
    // Logged for the template folder as a whole, and only after the swap, so the recorded version
    // describes the set that is in place.
    UpdateVersions::updateLog(templates, version);
    return IoStatus::success();
}

} // namespace orvella
