/*
 * Reads a project's name and identifier from its file and manages the folders around it.
 * loadProject starts a session with empty work folders and dropProject deletes them, while the
 * templates and layouts folders are made when their paths are asked for. Both session steps locate
 * the work folders through getWorkFolder, so the remote flag and local folder must stay the same
 * between them for dropProject to find what loadProject made.
 */
#include "proofing/DigitalProject.h"

#include "base/Console.h"
#include "base/FileUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace orvella {

void DigitalProject::ProjectFileReader::handleNodeTop(const QString &, const AttributeList &) {}

void DigitalProject::ProjectFileReader::handleNodeEnd(const QString &name, const QString &text)
{
    // Elements are matched by name at any depth, a repeated one replaces the earlier text, and
    // others are ignored.
    if (name == QLatin1String("project-name"))
        m_projectName = text;
    else if (name == QLatin1String("project-id"))
        m_projectIden = text;
}

DigitalProject::~DigitalProject() = default;

bool DigitalProject::openProject()
{
    QFile file(m_projectFile);
    if (!file.open(QIODevice::ReadOnly)) {
        Console::errorLog(IoStatus::describe(m_projectFile, file.errorString()));
        return false;
    }
    // Parsing fills a separate reader, so a file that fails halfway leaves the project's present
    // name and identifier untouched.
    ProjectFileReader reader;
    if (!reader.loadMetadata(&file)) {
        Console::errorLog(IoStatus::describe(m_projectFile, QStringLiteral("not a project file")));
        return false;
    }
    m_projectName = reader.getProjectName();
    m_projectIden = reader.getProjectIden();
    return true;
}

void DigitalProject::loadProject()
{
    FileUtils::makeDirExist(m_projectFolder);
    for (const char *name : {REMOTED_IMAGES, ROTATED_IMAGES, REDUCED_IMAGES}) {
        const QString folder = getWorkFolder(name);
        // Deleting first clears images left from an earlier session.
        FileUtils::deleteDir(folder);
        FileUtils::makeDirExist(folder);
    }
}

void DigitalProject::dropProject()
{
    for (const char *name : {REMOTED_IMAGES, ROTATED_IMAGES, REDUCED_IMAGES})
        FileUtils::deleteDir(getWorkFolder(name));
}

QString DigitalProject::getProjectCanvasPath() const
{
    return FileUtils::makeDirExist(QDir(m_projectFolder).filePath(QStringLiteral("templates")));
}

QString DigitalProject::getProjectDesignPath() const
{
    // Designs and layouts share one folder.
    return getProjectLayoutPath();
}

QString DigitalProject::getProjectLayoutPath() const
{
    return FileUtils::makeDirExist(QDir(m_projectFolder).filePath(QStringLiteral("layouts")));
}

QString DigitalProject::getWorkFolder(const char *name) const
{
    // A remote project without a local folder falls back to the project folder.
    const QString base = m_remote && !m_localFolder.isEmpty() ? m_localFolder : m_projectFolder;
    return QDir(base).filePath(QLatin1String(name));
}

QString DigitalProject::generateIden()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

} // namespace orvella
