/*
 * Builds a folder under a hidden name beside its target and moves it into place when it is
 * complete. begin creates the stage, which is filled before one of the publish calls syncs it and
 * gives it the target's name. A stage that was not published is deleted by the destructor. If the
 * process dies first, removeLeftovers can find the stage later by the process id in its name.
 */
#include "base/StagedFolder.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cerrno>

#include <signal.h>

namespace orvella {

namespace {

const QLatin1String kStagePrefix(".staging-");

// The process id that a hidden stage's name carries, or 0 when the name is not a stage's.
qint64 stagingProcess(const QString &name)
{
    if (!name.startsWith(kStagePrefix))
        return 0;
    // The search starts behind the prefix, which ends in a dash itself. In .staging-412-my-album
    // the next dash is at 12, so the 3 characters from 9 on give 412; later dashes belong to the
    // target's name.
    const qsizetype dash = name.indexOf(QLatin1Char('-'), kStagePrefix.size());
    if (dash < 0)
        return 0;
    bool number = false;
    const qint64 process = QStringView(name).mid(kStagePrefix.size(), dash - kStagePrefix.size()).toLongLong(&number);
    // Only positive ids pass, because kill takes 0 and negative numbers for process groups.
    return number && process > 0 ? process : 0;
}

bool isProcessRunning(qint64 process)
{
    // Signal 0 sends nothing and only tests for the process. EPERM means it exists but belongs to
    // someone else, so it counts as running.
    return ::kill(pid_t(process), 0) == 0 || errno == EPERM;
}

} // namespace

StagedFolder::StagedFolder(QString target, QString path, Existing existing)
    : m_target(std::move(target))
    , m_path(std::move(path))
    , m_existing(existing)
{}

StagedFolder::StagedFolder(StagedFolder &&other) noexcept
    : m_target(std::move(other.m_target))
    , m_path(std::move(other.m_path))
    , m_existing(other.m_existing)
    , m_published(other.m_published)
{
    // Disarms the source's destructor, which would otherwise delete the stage that now belongs to
    // this object. Moving alone does not promise an empty string.
    other.m_path.clear();
}

StagedFolder::~StagedFolder()
{
    if (!m_published && !m_path.isEmpty())
        FileUtils::deleteDir(m_path);
}

IoResult<StagedFolder> StagedFolder::begin(const QString &target, Existing existing)
{
    const QFileInfo info(target);
    // A target that ends in a slash has no file name and is refused here too.
    if (target.isEmpty() || info.fileName().isEmpty())
        return IoStatus::failure(target, QStringLiteral("no folder to make"));
    const bool replaceable = existing == Existing::Replaced && info.isDir() && !info.isSymLink();
    // exists() follows links and is false for a dangling one, so links are asked about separately.
    if ((info.exists() || info.isSymLink()) && !replaceable)
        return IoStatus::failure(target, QStringLiteral("the name is taken"));
    const QDir parent(FileUtils::makeDirExist(info.absolutePath()));
    // Sharing the target's parent keeps the stage on the same file system, where a folder can be
    // renamed without copying.
    const QString stage = parent.filePath(kStagePrefix + QString::number(QCoreApplication::applicationPid())
                                          + QLatin1Char('-') + info.fileName());
    // A stage of this name is one that a failed build of this process could not delete.
    if (QFileInfo(stage).exists() || QFileInfo(stage).isSymLink())
        FileUtils::deleteDir(stage);
    // mkdir also fails when the old stage is still there, so its contents cannot mix with the new
    // ones.
    if (!parent.mkdir(QFileInfo(stage).fileName()))
        return IoStatus::failure(stage, QStringLiteral("cannot be created"));
    return StagedFolder(info.absoluteFilePath(), stage, existing);
}

IoStatus StagedFolder::publish(const QString &builtFolder)
{
    return publish(builtFolder, false);
}

IoStatus StagedFolder::publishExtracted(const QString &builtFolder)
{
    return publish(builtFolder, true);
}

IoStatus StagedFolder::publish(const QString &builtFolder, bool filesSynced)
{
    if (!builtFolder.isEmpty() && !PathContainment::isSafeName(builtFolder))
        return IoStatus::failure(builtFolder, QStringLiteral("is no folder name"));
    const QString built = builtFolder.isEmpty() ? m_path : QDir(m_path).filePath(builtFolder);
    const QFileInfo builtInfo(built);
    if (!builtInfo.isDir() || builtInfo.isSymLink())
        return IoStatus::failure(built, QStringLiteral("is no folder"));
    // Contents go to the disk before the rename, so that a crash cannot leave the target's name on
    // files that were not written out. For publishExtracted only the folder itself is synced here.
    QStringList written = filesSynced ? QStringList() : FileUtils::getSubDirectoryFiles(built);
    written << built;
    const IoStatus synced = FileUtils::syncFiles(written);
    if (!synced)
        return synced;
    // The target is looked at afresh, since it may have appeared or gone since begin.
    const QFileInfo present(m_target);
    const bool swap = m_existing == Existing::Replaced && present.isDir() && !present.isSymLink();
    // After an exchange the old folder lies at built, which is m_path or a folder in it, so
    // deleting m_path below removes it.
    const IoStatus renamed
        = swap ? FileUtils::exchangePaths(built, m_target) : FileUtils::renameNoReplace(built, m_target);
    if (!renamed)
        return renamed;
    m_published = true;
    // What stays under the hidden name: the folder replaced, or the rest of an archive.
    if (QFileInfo::exists(m_path) && !FileUtils::deleteDir(m_path))
        Console::log(QStringLiteral(" COULD NOT REMOVE A REPLACED FOLDER ") + m_path);
    // A failure here does not undo the move: the new folder already has the target's name.
    return FileUtils::syncFiles({m_target});
}

int StagedFolder::removeLeftovers(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    const QDir directory(folder);
    QDirIterator entries(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString name = entries.nextFileInfo().fileName();
        const qint64 process = stagingProcess(name);
        // Skips folders that are no stages, stages of this process, which may be in use, and those
        // another running process may still be filling.
        if (process == 0 || process == QCoreApplication::applicationPid() || isProcessRunning(process))
            continue;
        if (FileUtils::deleteDir(directory.filePath(name)))
            ++removed;
        else
            Console::log(QStringLiteral(" COULD NOT REMOVE A HALF-BUILT FOLDER ") + directory.filePath(name));
    }
    return removed;
}

} // namespace orvella
