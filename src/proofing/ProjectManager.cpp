/*
 * Builds the project table from two folders: each entry in the names folder is looked up as a
 * folder of the same name in the projects folder, opened, and filed under the identifier the
 * project itself gives. The constructor does this once, and loadProjectList can be called to do it
 * again.
 */
#include "proofing/ProjectManager.h"

#include "base/PathContainment.h"
#include "base/settings/DataHome.h"
#include "proofing/StudioProject.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

ProjectManager::ProjectManager()
    : m_projectsFolder(DataHome::getProjectDirectory())
    , m_projectNamesFolder(DataHome::getProjectNameFileDirectory())
{
    loadProjectList();
}

ProjectManager::~ProjectManager() = default;

void ProjectManager::loadProjectList()
{
    // Clearing drops the manager's hold on the listed projects, so pointers handed out earlier
    // must not be used after a reload.
    m_projects.clear();
    const QDir projects(m_projectsFolder);
    const QStringList names
        = QDir(m_projectNamesFolder)
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!PathContainment::isSafeName(name))
            continue;
        const QString folder = projects.filePath(name);
        if (!QFileInfo(folder).isDir())
            continue;
        std::shared_ptr<StudioProject> project = openStudioProject(folder, DataHome::getProjectFile(folder));
        // Of two projects with the same identifier, the one read later replaces the earlier.
        if (project)
            m_projects.insert(project->getProjectIden(), project);
    }
}

std::unique_ptr<StudioProject> ProjectManager::openStudioProject(const QString &projectFolder,
                                                                 const QString &projectFile)
{
    auto project = std::make_unique<StudioProject>(projectFolder, projectFile);
    if (!project->openProject())
        return nullptr;
    return project;
}

StudioProject *ProjectManager::openStudioProject(const QString &projectIden) const
{
    const std::shared_ptr<StudioProject> project = m_projects.value(projectIden);
    return project.get();
}

} // namespace orvella
