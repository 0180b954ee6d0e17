#pragma once

#include "base/IoResult.h"

#include <QString>

namespace orvella {

// A folder that appears whole or not at all: it is built under a hidden name beside its target
// (".staging-<process id>-<target name>") and renamed to the target as the last step, so that a
// reader listing the parent folder never meets a half-built one. A kill while it is built leaves
// the hidden folder behind; removeLeftovers removes those of processes no longer running.
//
// Any thread; one object is used by one thread. Moved, never copied.
class StagedFolder
{
public:
    // Makes the hidden folder beside the target, and the target's parent folders when missing.
    // Fails when the target's name is taken or the folder cannot be made.
    static IoResult<StagedFolder> begin(const QString &target);

    StagedFolder(StagedFolder &&other) noexcept;
    StagedFolder &operator=(StagedFolder &&other) = delete;
    StagedFolder(const StagedFolder &) = delete;
    StagedFolder &operator=(const StagedFolder &) = delete;
    // Deletes the hidden folder with what was built in it, unless it was published.
    ~StagedFolder();

    // The folder to build in; it becomes the target on publish.
    const QString &path() const { return m_path; }
    const QString &target() const { return m_target; }

    // Forces the files to the disk, then renames the folder to the target without replacing
    // anything there. A failure leaves the hidden folder for the destructor to delete.
    IoStatus publish();

    // Deletes, from the folder itself, the hidden folders that processes no longer running left
    // (a folder this process is building stays). Returns how many went; a missing folder has none.
    static int removeLeftovers(const QString &folder);

private:
    StagedFolder(QString target, QString path);

    QString m_target;
    QString m_path;
    bool m_published = false;
};

} // namespace orvella
