#include "base/StagedFolder.h"

#include "base/Console.h"
#include "base/FileUtils.h"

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
    const qsizetype dash = name.indexOf(QLatin1Char('-'), kStagePrefix.size());
    if (dash < 0)
        return 0;
    bool number = false;
    const qint64 process = QStringView(name).mid(kStagePrefix.size(), dash - kStagePrefix.size()).toLongLong(&number);
    return number && process > 0 ? process : 0;
}

bool isProcessRunning(qint64 process)
{
    return ::kill(pid_t(process), 0) == 0 || errno == EPERM;
}

} // namespace

StagedFolder::StagedFolder(QString target, QString path) : m_target(std::move(target)), m_path(std::move(path)) {}

StagedFolder::StagedFolder(StagedFolder &&other) noexcept
    : m_target(std::move(other.m_target)), m_path(std::move(other.m_path)), m_published(other.m_published)
{
    other.m_path.clear();
}

StagedFolder::~StagedFolder()
{
    if (!m_published && !m_path.isEmpty())
        FileUtils::deleteDir(m_path);
}

IoResult<StagedFolder> StagedFolder::begin(const QString &target)
{
    const QFileInfo info(target);
    if (target.isEmpty() || info.fileName().isEmpty())
        return IoStatus::failure(target, QStringLiteral("no folder to make"));
    if (info.exists() || info.isSymLink())
        return IoStatus::failure(target, QStringLiteral("the name is taken"));
    const QDir parent(FileUtils::makeDirExist(info.absolutePath()));
    const QString stage = parent.filePath(kStagePrefix + QString::number(QCoreApplication::applicationPid())
                                          + QLatin1Char('-') + info.fileName());
    // A stage of this name is one that a failed build of this process could not delete.
    if (QFileInfo(stage).exists() || QFileInfo(stage).isSymLink())
        FileUtils::deleteDir(stage);
    if (!parent.mkdir(QFileInfo(stage).fileName()))
        return IoStatus::failure(stage, QStringLiteral("cannot be created"));
    return StagedFolder(info.absoluteFilePath(), stage);
}

IoStatus StagedFolder::publish()
{
    QStringList written = FileUtils::getSubDirectoryFiles(m_path);
    written << m_path;
    const IoStatus synced = FileUtils::syncFiles(written);
    if (!synced)
        return synced;
    const IoStatus renamed = FileUtils::renameNoReplace(m_path, m_target);
    if (!renamed)
        return renamed;
    m_published = true;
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
