#pragma once

#include "base/IoResult.h"
#include "project/ProjectLock.h"

#include <QSet>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace orvella {

class ImageGroup;
class ImageProject;
class SaveImageProject;

// How a project's files get written: the saves asked for, merged into one that runs on the save
// thread (SaveImageProject); the batches that hold saves and group files back; the full save done
// on the caller's thread; and the two locks that keep writers apart, the project lock in memory and
// the lock file of the folder that the opening takes before it writes anything. ImageProject owns
// it and forwards saveProject, saveProjectXmlFile, isProjectSaving, waitForSaves, saveProjectNow,
// getProjectLock and takeOpeningLock here.
//
// Threads: any thread may ask for a save, open a batch or wait for the saves. The project lock
// (re-entrant) guards the membership changes of every group, the removal of a record, the saving
// state here and the whole of a save; the save condition on it wakes those who wait. The folder's
// lock is taken and handed over on the thread that opens the project.
class ProjectSaving
{
public:
    // Coalesces the saves asked for while it lives (on any thread) into one save that starts
    // when the outermost batch ends. The project counts as saving from the first request. The
    // group files changed meanwhile (the ranking group that takes the new images, the partners
    // that give them up) are written once, at that end, too: an import of thousands of images
    // would otherwise rewrite them for every one.
    class SaveBatch
    {
    public:
        explicit SaveBatch(ImageProject &project);
        ~SaveBatch();
        SaveBatch(const SaveBatch &) = delete;
        SaveBatch &operator=(const SaveBatch &) = delete;

    private:
        ProjectSaving &m_saving;
    };

    // The project is not owned; it owns this.
    explicit ProjectSaving(ImageProject &project);
    ~ProjectSaving();
    ProjectSaving(const ProjectSaving &) = delete;
    ProjectSaving &operator=(const ProjectSaving &) = delete;

    // Asks for a save (project.xml only, or with every record changed since its last write).
    // Returns at once; merged with any save not yet started.
    void requestSave(bool xmlOnly);
    // True from the first request of a save until it has been written.
    bool isProjectSaving() const;
    // Waits until no save is asked for or running.
    void waitForSaves() const;
    // The full save done on the caller's thread; the failure of writing project.xml.
    IoStatus saveProjectNow();
    // Writes the group's file now, or when the batch under way ends.
    void writeGroupFileOrDefer(ImageGroup &group);
    std::recursive_mutex &getProjectLock() const { return m_projectLock; }
    // The project's end: waits for the saves and joins the save thread.
    void finish();

    // Takes the lock of the project folder and keeps it while the project lives; what the
    // attempt came to.
    const ProjectLock::Attempt &lockFolder(const QString &projectFolder);
    // The computer that held the folder's lock when the opening tried it; empty when the lock was
    // taken or none was tried.
    QString folderLockHolder() const;
    // The opening's lock, handed over once (its holder is empty when the file system gave no
    // lock); none for a project that was not opened from its folder.
    std::optional<ProjectLock::Attempt> takeOpeningLock();

private:
    friend class SaveImageProject;

    void beginBatch();
    void endBatch();
    void startSaveThreadLocked();
    IoStatus writeProjectFile(bool xmlOnly);

    // Declared first so that it is released last, when nothing writes into the folder any more.
    std::optional<ProjectLock::Attempt> m_openingLock;
    ImageProject &m_project;
    mutable std::recursive_mutex m_projectLock;
    mutable std::condition_variable_any m_saveCondition;
    // Guarded by m_projectLock.
    bool m_saving = false;      // from the first request until the merged save is written
    bool m_savePending = false; // a save is asked for and not yet started
    bool m_pendingFull = false; // the pending save writes the records too
    int m_batchDepth = 0;
    // The groups that changed during the batch (a ranking group taking the new images, a partner
    // giving one up): their files are written once, when the batch ends.
    QSet<const ImageGroup *> m_groupFilesPending;
    std::unique_ptr<SaveImageProject> m_saveThread;
};

} // namespace orvella
