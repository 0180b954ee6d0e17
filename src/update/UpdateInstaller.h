#pragma once

#include "base/ArchiveBudget.h"
#include "base/IoResult.h"
#include "update/UpdateFile.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>

namespace orvella {

class ProgressReceiver;

// The install loop of an accepted update: each offered file is downloaded (checked, see
// UpdateDownload) and installed by its kind. Catalogues, archives, album makers' packs and lab
// template sets take effect at once: a pack with a backup put back on failure, a template set
// built beside the lab's templates and swapped with them whole. Everything else (the program's
// own files) is collected in the replacement and version tables for FileReplacement once the
// program window has closed.
//
// install runs on one worker thread; cancel may come from any thread. The tables are guarded by
// one mutex.
class UpdateInstaller
{
public:
    struct Outcome
    {
        bool catalogueInstalled = false;
        bool archiveUnpacked = false;
        bool albumPackInstalled = false;
        bool templateSetInstalled = false;
        bool downloadError = false;
    };
    // Downloaded temporary file → the file it replaces; replaced file → its new version.
    using Table = QHash<QString, QString>;

    // startedWithoutLab: no lab catalogue could be loaded at start-up. The progress is not owned.
    UpdateInstaller(bool startedWithoutLab, ProgressReceiver *progress);

    Outcome install(const QList<UpdateFile> &list);

    // Stops the download under way and deletes every download collected for replacement so far;
    // later downloads of the loop stop at once.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }

    Table replacementTable() const;
    Table versionTable() const;

    static IoStatus updateAlbum(const QString &download, const QString &target, const QString &version);
    static IoStatus updateLabTemplates(const QString &download,
                                       const QString &version,
                                       ProgressReceiver *progress,
                                       const QString &labId);

    // Every update archive unpacks through this: contained in the folder, within the budget of
    // its kind (an update's lab.zip is one).
    static IoStatus unpack(const QString &archive,
                           const QString &folder,
                           ArchiveKind kind,
                           ProgressReceiver *progress = nullptr);

private:
    // Where the element's download goes; null when it has no folder.
    static QString downloadFolder(const UpdateFile &file);
    IoStatus installOne(const UpdateFile &file, const QString &folder, const QString &download, Outcome &outcome);
    IoStatus installCatalogue(const UpdateFile &file, const QString &download);

    bool m_startedWithoutLab;
    ProgressReceiver *m_progress; // not owned
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_mutex;
    Table m_replacements;
    Table m_versions;
};

} // namespace orvella
