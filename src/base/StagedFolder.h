#pragma once

#include "base/IoResult.h"

#include <QString>

namespace orvella {

// A folder that appears whole or not at all: it is built under a hidden name beside its target
// (".staging-<process id>-<target name>") and renamed to the target as the last step, so that a
// reader listing the parent folder never meets a half-built one. A folder that replaces one of the
// same name is swapped with it in one step, so the name holds the old folder or the new one at
// every instant, and the old one leaves under the hidden name. A kill while it is built leaves the
// hidden folder behind; removeLeftovers removes those of processes no longer running.
//
// Any thread; one object is used by one thread. Moved, never copied.
class StagedFolder
{
public:
    enum class Existing {
        Refused,
        // A folder under the target's name (never a link) is replaced on publish.
        Replaced,
    };

    // Makes the hidden folder beside the target, and the target's parent folders when missing.
    // Fails when the target's name is taken (unless a folder there is to be replaced) or the
    // folder cannot be made.
    static IoResult<StagedFolder> begin(const QString &target, Existing existing = Existing::Refused);

    StagedFolder(StagedFolder &&other) noexcept;
    StagedFolder &operator=(StagedFolder &&other) = delete;
    StagedFolder(const StagedFolder &) = delete;
    StagedFolder &operator=(const StagedFolder &) = delete;
    // Deletes the hidden folder with what was built in it, unless it was published.
    ~StagedFolder();

    // The folder to build in; it becomes the target on publish.
    const QString &path() const { return m_path; }
    const QString &target() const { return m_target; }

    // Forces the files to the disk, then renames the folder to the target: without replacing
    // anything there, or, when begun to replace, swapping it with the folder there and deleting
    // that one. builtFolder, the name of a folder directly inside the hidden one (an archive that
    // holds the folder under its own name), becomes the target instead, and the rest of the
    // hidden folder goes. A failure leaves the hidden folder for the destructor to delete.
    IoStatus publish(const QString &builtFolder = QString());
    // The same for a folder whose files are on the disk already, as an extraction leaves them
    // (FileUtils::unzip syncs what it writes): only the folders are forced to the disk, so a
    // lab's thousands of template files are not synced twice.
    IoStatus publishExtracted(const QString &builtFolder = QString());

    // Deletes, from the folder itself, the hidden folders that processes no longer running left
    // (a folder this process is building stays). Returns how many went; a missing folder has none.
    static int removeLeftovers(const QString &folder);

private:
    StagedFolder(QString target, QString path, Existing existing);
    IoStatus publish(const QString &builtFolder, bool filesSynced);

    QString m_target;
    QString m_path;
    Existing m_existing = Existing::Refused;
    bool m_published = false;
};

} // namespace orvella
