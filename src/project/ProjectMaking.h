#pragma once

#include "base/IoResult.h"

#include <QString>

namespace orvella {

class ImageProject;
class ProjectGroups;
class ProjectImports;
class ProjectLabBinding;
class ProjectOrders;
class ProjectRecords;
class ProjectSaving;
class TaskbarListener;

// How a project comes into being: made anew (its folder, registry line, first order, built-in
// groups and preferences) or read from its folder (project.xml, the lab, the records, the import
// records, the groups, the composites, the packages and the orders), in the order those steps
// depend on each other. ImageProject's factories run it once on the project they make, before
// anyone else holds it; it fills the project's own fields, as the project's friend, and its parts.
//
// Threads: runs on the thread that makes or opens the project.
class ProjectMaking
{
public:
    // The project is not owned.
    explicit ProjectMaking(ImageProject &project);

    // The new project's folder, registry line, first order "Order1", built-in groups and
    // preferences; false, with nothing registered, when its folder cannot be made.
    bool create(const QString &name);
    // Reads the folder's project; halted is set when the lab check stops the opening.
    IoStatus open(const QString &projectFolder, TaskbarListener *progress, bool &halted);

private:
    ImageProject &m_project;
    ProjectSaving &m_saving;
    ProjectRecords &m_records;
    ProjectImports &m_imports;
    ProjectOrders &m_orders;
    ProjectGroups &m_groups;
    ProjectLabBinding &m_labBinding;
};

} // namespace orvella
