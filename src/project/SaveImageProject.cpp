#include "project/SaveImageProject.h"

#include "project/ImageProject.h"

namespace orvella {

SaveImageProject::SaveImageProject(ImageProject &project) : m_project(project)
{
}

SaveImageProject::~SaveImageProject()
{
    join();
}

void SaveImageProject::start()
{
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

void SaveImageProject::join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void SaveImageProject::run()
{
    std::unique_lock lock(m_project.m_projectLock);
    while (m_project.m_savePending && m_project.m_batchDepth == 0) {
        const bool xmlOnly = !m_project.m_pendingFull;
        m_project.m_savePending = false;
        m_project.m_pendingFull = false;
        m_project.writeProjectFile(xmlOnly);
    }
    // A batch that opened meanwhile starts its own save when it ends.
    if (!m_project.m_savePending)
        m_project.m_saving = false;
    m_running = false;
    m_project.m_saveCondition.notify_all();
}

} // namespace orvella
