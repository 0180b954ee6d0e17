/*
 * Merges save requests through flags kept under the project lock and leaves the writing to one
 * save thread. A request marks a save as pending and starts the thread at once unless a batch is
 * open. The end of the outermost batch writes the deferred group files first, then starts the
 * held-back save. Methods here take the lock again inside one another, which works because it is
 * recursive.
 */
#include "project/ProjectSaving.h"

#include "base/Console.h"
#include "base/XmlDocumentWriter.h"
#include "base/settings/DataHome.h"
#include "project/ImageProject.h"
#include "project/SaveImageProject.h"
#include "project/group/ImageGroup.h"
#include "project/group/RankedImageGroup.h"

#include <pugixml.hpp>

#include <utility>

namespace orvella {

// ---- Batches -----------------------------------------------------------------------------------

ProjectSaving::SaveBatch::SaveBatch(ImageProject &project)
    : m_saving(*project.m_saving)
{
    m_saving.beginBatch();
}

ProjectSaving::SaveBatch::~SaveBatch()
{
    m_saving.endBatch();
}

ProjectSaving::ProjectSaving(ImageProject &project)
    : m_project(project)
{}

ProjectSaving::~ProjectSaving() = default;

void ProjectSaving::beginBatch()
{
    std::lock_guard lock(m_projectLock);
    ++m_batchDepth;
}

void ProjectSaving::endBatch()
{
    std::lock_guard lock(m_projectLock);
    // With two nested batches the depth goes 2, 1, 0: the inner end returns here and only the
    // outer one flushes.
    if (--m_batchDepth > 0)
        return;
    // The pending pointers are only compared with the groups the project holds, never followed, so
    // a group destroyed during the batch is skipped.
    if (!m_groupFilesPending.isEmpty()) {
        // Only groups the project still holds are written.
        const QSet<const ImageGroup *> pending = std::exchange(m_groupFilesPending, {});
        for (const auto &ranked : m_project.getRankedImageGroups()) {
            if (pending.contains(ranked.get()))
                m_project.saveGroup(*ranked);
        }
        for (const auto &group : m_project.getGroups()) {
            if (pending.contains(group.get()))
                m_project.saveGroup(*group);
        }
    }
    if (m_savePending)
        startSaveThreadLocked();
}

void ProjectSaving::writeGroupFileOrDefer(ImageGroup &group)
{
    std::lock_guard lock(m_projectLock);
    if (m_batchDepth > 0)
        m_groupFilesPending.insert(&group);
    else
        m_project.saveGroup(group);
}

// ---- Requests ----------------------------------------------------------------------------------

void ProjectSaving::requestSave(bool xmlOnly)
{
    std::lock_guard lock(m_projectLock);
    m_savePending = true;
    // Only ever raised here, so XML-only, full, XML-only requests merge into one full save.
    if (!xmlOnly)
        m_pendingFull = true;
    m_saving = true;
    if (m_batchDepth == 0)
        startSaveThreadLocked();
}

void ProjectSaving::startSaveThreadLocked()
{
    // A running thread takes the request before it ends.
    if (m_saveThread && m_saveThread->isRunning())
        return;
    // Joined with the project lock held, so a thread that no longer reports itself running must
    // not need that lock again.
    if (m_saveThread)
        m_saveThread->join();
    m_saveThread = std::make_unique<SaveImageProject>(*this);
    m_saveThread->start();
}

bool ProjectSaving::isProjectSaving() const
{
    std::lock_guard lock(m_projectLock);
    return m_saving;
}

// Call it without holding the project lock: the wait releases one level of the recursive mutex, so
// an outer hold would keep the save thread out. A thread with its own batch open would also wait
// forever once a save is requested, since that save starts only when the batch ends.
void ProjectSaving::waitForSaves() const
{
    std::unique_lock lock(m_projectLock);
    m_saveCondition.wait(lock, [this] { return !m_saving; });
}

void ProjectSaving::finish()
{
    waitForSaves();
    if (m_saveThread)
        m_saveThread->join();
}

// ---- Writing -----------------------------------------------------------------------------------

IoStatus ProjectSaving::saveProjectNow()
{
    std::lock_guard lock(m_projectLock);
    return writeProjectFile(false);
}

IoStatus ProjectSaving::writeProjectFile(bool xmlOnly)
{
    std::lock_guard lock(m_projectLock);
    const std::unique_ptr<pugi::xml_document> document = xmlOnly ? m_project.toXmlOnly() : m_project.toXml();
    const IoStatus written
        = XmlDocumentWriter::write(*document, DataHome::getProjectFile(m_project.getProjectDir()));
    if (!written)
        Console::log(QStringLiteral(" COULD NOT SAVE THE PROJECT FILE ") + written.errorMessage());
    return written;
}

// ---- The folder's lock -------------------------------------------------------------------------

const ProjectLock::Attempt &ProjectSaving::lockFolder(const QString &projectFolder)
{
    m_openingLock = ProjectLock::acquire(projectFolder);
    return *m_openingLock;
}

QString ProjectSaving::folderLockHolder() const
{
    return m_openingLock ? m_openingLock->holder : QString();
}

std::optional<ProjectLock::Attempt> ProjectSaving::takeOpeningLock()
{
    std::optional<ProjectLock::Attempt> taken = std::move(m_openingLock);
    // A moved-from optional still counts as engaged; the reset makes a second call return nothing
    // and ends the reference lockFolder gave out.
    m_openingLock.reset();
    return taken;
}

} // namespace orvella
