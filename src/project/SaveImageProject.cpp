#include "project/SaveImageProject.h"

#include "project/ImageProject.h"

#include <QThread>

namespace orvella {

SaveImageProject::SaveImageProject(ImageProject &project) : m_project(project)
{
}

SaveImageProject::~SaveImageProject()
{
    if (m_thread)
        m_thread->requestInterruption();
    join();
}

void SaveImageProject::start()
{
    m_running = true;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("SaveImageProject"));
    m_thread->start();
}

void SaveImageProject::join()
{
    if (m_thread && m_thread.get() != QThread::currentThread())
        m_thread->wait();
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
