#pragma once

#include <atomic>
#include <mutex>

namespace orvella {

class ImageData;
class ImageProject;

// What a project's records keep of their project. The project makes one link and every record it
// files holds it shared, so a record that outlives its project (in a light table's loader, an
// editor's undo, a worker's snapshot) still answers its file version and reaches no freed project.
//
// Threads: every call is thread-safe. The file version is atomic. The project pointer is guarded
// by the link's mutex: the project clears it (detach) first thing in its destructor, before it
// stops its generator, so a load through the link either holds the generator before the project
// begins to close, which then waits for it, or finds no project.
class ProjectLink
{
public:
    ProjectLink(ImageProject *project, double fileVersion);
    ProjectLink(const ProjectLink &) = delete;
    ProjectLink &operator=(const ProjectLink &) = delete;

    double getProjectFileVersion() const { return m_fileVersion.load(std::memory_order_relaxed); }
    void setProjectFileVersion(double version) { m_fileVersion.store(version, std::memory_order_relaxed); }

    // The project, or null once it has begun to close. Only the GUI thread, where projects close,
    // may use the answer beyond the call.
    ImageProject *getProject() const;
    // ImageProject::loadImageNow on any thread; false once the project has begun to close.
    bool loadImageNow(ImageData &image);
    // The project's destructor: no call reaches the project after this returns.
    void detach();

private:
    mutable std::mutex m_mutex;
    ImageProject *m_project; // not owned; guarded by m_mutex
    std::atomic<double> m_fileVersion;
};

} // namespace orvella
