/*
 * Runs project saves on a QThread that holds the project lock and loops until no request is
 * pending or a batch is open.
 */
#include "project/SaveImageProject.h"

#include "project/ProjectSaving.h"

#include <QThread>

namespace orvella {

SaveImageProject::SaveImageProject(ProjectSaving &saving)
    : m_owner(saving)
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
    // A thread cannot wait for itself, so a join made from the save thread returns at once.
    if (m_thread && m_thread.get() != QThread::currentThread())
        m_thread->wait();
}

void SaveImageProject::run()
{
    std::unique_lock lock(m_owner.m_projectLock);
    while (m_owner.m_savePending && m_owner.m_batchDepth == 0) {
        const bool xmlOnly = !m_owner.m_pendingFull;
        // Both flags are cleared before writing, so a request made during writeProjectFile sets
        // them again and gets another pass.
        m_owner.m_savePending = false;
        m_owner.m_pendingFull = false;
        m_owner.writeProjectFile(xmlOnly);
    }
    // A batch that opened meanwhile starts its own save when it ends.
    if (!m_owner.m_savePending)
        m_owner.m_saving = false;
    m_running = false;
    m_owner.m_saveCondition.notify_all();
}

} // namespace orvella
