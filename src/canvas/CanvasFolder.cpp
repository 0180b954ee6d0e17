/*
 * Maps the paths stored with a canvas to files in its folder and makes names for new side files.
 * getAttributeFileFromRootDir decides where a stored path may lead, and getFileInCanvasDir moves
 * its result into the canvas folder. An empty m_dir stands for having no folder.
 */
#include "canvas/CanvasFolder.h"

#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

CanvasFolder::CanvasFolder(const ImageProject *project)
    : m_project(project)
{}

CanvasFolder::CanvasFolder(const DigitalCanvas &canvas)
    : m_project(canvas.getProject())
    , m_dir(canvas.getCanvasDir())
{}

bool CanvasFolder::isInsideCanvasDir(const QString &file) const
{
    return PathContainment::isInside(m_dir, file);
}

QString CanvasFolder::getAttributeFileFromRootDir(const QString &path) const
{
    if (path.isNull())
        return QString();
    const bool allowed = PathContainment::isInside(m_dir, path)
                         || (m_project && PathContainment::isInside(m_project->getProjectDir(), path))
                         || PathContainment::isInside(DataHome::getOrvellaHome(), path);
    // Existence is required only when there is a folder to fall back on; without one, an allowed
    // absolute path is returned even if no such file exists.
    if (allowed && QDir::isAbsolutePath(path) && (m_dir.isEmpty() || QFileInfo::exists(path)))
        return QDir::cleanPath(path);
    if (m_dir.isEmpty())
        return QString();
    // A template saved on Windows names its files with "\".
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only the last name survives: "C:\pics\a.png" becomes "a.png" in the canvas folder.
    name = name.section(QLatin1Char('/'), -1);
    if (!PathContainment::isSafeName(name))
        return QString();
    const QString inFolder = QDir(m_dir).filePath(name);
    // A link in the folder that leads outside it gives null.
    if (QFileInfo(inFolder).isSymLink() && !PathContainment::isInside(m_dir, inFolder))
        return QString();
    return inFolder;
}

QString CanvasFolder::getFileInCanvasDir(const QString &path) const
{
    const QString resolved = getAttributeFileFromRootDir(path);
    if (m_dir.isEmpty() || resolved.isNull())
        return resolved;
    return QDir(m_dir).filePath(QFileInfo(resolved).fileName());
}

QString CanvasFolder::file(const QString &name) const
{
    return QDir(m_dir).filePath(name);
}

QString CanvasFolder::newHighResName() const
{
    if (m_dir.isEmpty())
        return QString();
    QString file;
    // Draws names until one is unused. The file is not created here, so the name is not reserved.
    do {
        file = QDir(m_dir).filePath(QStringLiteral("HR_") + FileUtils::getUniqueFileName());
    } while (QFileInfo::exists(file));
    return file;
}

QString CanvasFolder::inMasksFolder(const QString &file)
{
    if (file.isNull())
        return QString();
    const QFileInfo info(file);
    // Makes repeated calls harmless: "/c/a.png" becomes "/c/Masks/a.png", which is then returned
    // unchanged.
    if (info.dir().dirName() == QLatin1String("Masks"))
        return file;
    return QDir(info.path()).filePath(QStringLiteral("Masks/") + info.fileName());
}

} // namespace orvella
