#include "project/ProjectLink.h"

#include "project/ImageProject.h"
#include "project/ProjectImports.h"

#include <optional>

namespace orvella {

ProjectLink::ProjectLink(ImageProject *project, double fileVersion)
    : m_project(project)
    , m_fileVersion(fileVersion)
{}

ImageProject *ProjectLink::getProject() const
{
    const std::lock_guard lock(m_mutex);
    return m_project;
}

bool ProjectLink::loadImageNow(ImageData &image)
{
    std::optional<ProjectImports::ImporterHold> hold;
    {
        // The hold is taken under the link's lock: a project that has not begun to close waits in
        // its destructor until the hold is given back.
        const std::lock_guard lock(m_mutex);
        if (!m_project)
            return false;
        hold.emplace(*m_project);
    }
    return hold->loadImageNow(image);
}

void ProjectLink::detach()
{
    const std::lock_guard lock(m_mutex);
    m_project = nullptr;
}

} // namespace orvella
