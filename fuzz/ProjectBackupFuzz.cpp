#include "FuzzProcess.h"

#include "project/ImageProject.h"
#include "project/ProjectBackup.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <cstddef>
#include <cstdint>

using namespace orvella;

namespace {

// Every path below the folder, links listed but not followed.
QSet<QString> backupPathsBelow(const QString &folder)
{
    QSet<QString> paths;
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        paths.insert(entries.next());
    return paths;
}

} // namespace

// A project backup restored as Manage Projects restores one: extracted into a new project folder,
// which is then opened. Nothing may appear outside that folder, and every file the extraction
// names lies inside it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString projects = QStringLiteral("Orvella/Projects");
    const QString archive = fuzz::FuzzProcess::writeInput(
        QStringLiteral("backup/input.backup"),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const QString home = fuzz::FuzzProcess::home();
    // A new, empty project folder, as the restore makes one.
    const QString target = QDir(home).filePath(projects + QStringLiteral("/01022024153000"));
    QDir(target).removeRecursively();
    QDir().mkpath(target);

    const QSet<QString> before = backupPathsBelow(home);
    const IoResult<QStringList> extracted = ProjectBackup::extractBackup(archive, target);
    for (const QString &path : backupPathsBelow(home)) {
        if (!before.contains(path) && path != target && !path.startsWith(target + QLatin1Char('/')))
            fuzz::FuzzProcess::fail(QStringLiteral("the backup wrote outside its project folder: ") + path);
    }
    if (extracted) {
        for (const QString &file : extracted.value()) {
            const QString absolute = QFileInfo(QDir(target), file).absoluteFilePath();
            if (!absolute.startsWith(target + QLatin1Char('/')))
                fuzz::FuzzProcess::fail(QStringLiteral("the backup names a file outside its project folder: ")
                                        + file);
        }
        ImageProject::OpenResult opened = ImageProject::getProject(target, nullptr, false);
        if (opened)
            opened.project->waitForSaves();
        opened.project.reset();
    }
    QDir(target).removeRecursively();
    fuzz::FuzzProcess::settle();
    return 0;
}
