#pragma once

#include <QMap>
#include <QString>

#include <memory>

namespace orvella {

class StudioProject;

// The photographer's local project list: every project named in the data home's project-names
// folder whose folder in the projects folder holds a readable project.xml, by its identifier.
// A name that is not a plain file name is passed over.
//
// Not thread-safe: one thread at a time uses a manager.
class ProjectManager
{
public:
    // Makes both folders exist and reads the list.
    ProjectManager();
    ~ProjectManager();
    ProjectManager(const ProjectManager &) = delete;
    ProjectManager &operator=(const ProjectManager &) = delete;

    // Reads the list again; a project whose file is missing or unreadable is reported on the error
    // output and left out.
    void loadProjectList();

    // The project read from that file, or null when it cannot be read.
    static std::unique_ptr<StudioProject> openStudioProject(const QString &projectFolder,
                                                            const QString &projectFile);
    // The listed project of that identifier; null when none. Owned by the manager.
    StudioProject *openStudioProject(const QString &projectIden) const;

    const QString &getProjectsFolder() const { return m_projectsFolder; }
    const QString &getProjectNamesFolder() const { return m_projectNamesFolder; }
    const QMap<QString, std::shared_ptr<StudioProject>> &getProjectTable() const { return m_projects; }

private:
    QString m_projectsFolder;
    QString m_projectNamesFolder;
    QMap<QString, std::shared_ptr<StudioProject>> m_projects;
};

} // namespace orvella
