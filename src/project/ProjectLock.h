#pragma once

#include <QString>

#include <memory>

namespace orvella {

// The lock of one open project, so that no second installation opens it: the empty file
// <folder name>.lock, held with an exclusive flock while the project is open, and
// <folder name>.info, which names the computer holding it. Both lie in the folder "locks" beside
// the project folder and stay on disk after closing.
//
// One lock object belongs to the main window; it is not shared between threads.
class ProjectLock
{
public:
    // What an attempt to lock a project came to.
    struct Attempt
    {
        // Held until released or destroyed; null when no lock was taken.
        std::unique_ptr<ProjectLock> lock;
        // Null when the lock was taken; empty when the project may open without a lock (the file
        // system gave none, or its holder left no name); otherwise the holder's computer name,
        // and the project must not be opened.
        QString holder;
    };

    // Tries the lock without waiting. Failures are printed to standard output.
    static Attempt acquire(const QString &projectDir);

    ~ProjectLock();
    ProjectLock(const ProjectLock &) = delete;
    ProjectLock &operator=(const ProjectLock &) = delete;

    // Releases the lock; false, with a line on standard error, when that failed.
    bool release();

    static QString lockFilePath(const QString &projectDir);
    static QString infoFilePath(const QString &projectDir);

private:
    explicit ProjectLock(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
};

} // namespace orvella
