#pragma once

#include "base/BackgroundWorker.h"
#include "project/OrvellaHistory.h"

#include <QString>

#include <functional>
#include <memory>

namespace orvella {

class Host;
class TaskbarListener;

// Opening a listed project into the main window, the one way the welcome dialog, the Open Project
// dialog and the File menu's history all take: the project's computer becomes the current host,
// the project is read and handed to the main window (which takes its lock), and its registry file
// is touched so that it heads every project list afterwards. Each failure is told to the person by
// one queued message; an opening the person halted (the production-edition conversion refused)
// says nothing. Texts from outside (computer, holder and failure texts) are shown as typed, never
// as markup.
//
// Threads: openInBackground and openHistoryEntryInBackground run the steps on a worker of their
// own and call done on the GUI thread afterwards; openEntry runs them on the caller's thread, which
// must not be the GUI thread (the lock warning waits for the person). runInBackground is the
// project dialogs' way to wait off the GUI thread. The texts may be built anywhere.
class ProjectOpening final : public BackgroundWorker
{
public:
    enum class Outcome {
        Opened,    // open in the main window, with its lock or (after the warning) without
        NotOpened, // a message said why; the main window has no project
        Halted,    // abandoned without a word
        NotClosed, // the open project refused to close; nothing else happened
    };
    using Done = std::function<void(Outcome)>;

    // The dialogs' opening. The progress (may be null; not owned) must live until done has run;
    // done may be empty.
    static void openInBackground(std::shared_ptr<const OrvellaHistory::Entry> entry,
                                 TaskbarListener *progress,
                                 Done done);
    // The File menu's history: closes the open project first (a refusal ends it there) and shows
    // the progress dialog "Opening <name>" while the project is read.
    static void openHistoryEntryInBackground(std::shared_ptr<const OrvellaHistory::Entry> entry);
    // Runs the work on a worker of its own and returns at once.
    static void runInBackground(std::function<void()> work);

    // The steps themselves on the caller's thread (a worker).
    static Outcome openEntry(const OrvellaHistory::Entry &entry, TaskbarListener *progress);

    // Makes the computer the current host: the file dispatcher goes to it and the settings'
    // current host follows. False, with "Connect Error" queued and the host left as it was, when a
    // networked computer's name does not resolve.
    static bool switchHost(const Host &host);
    // The registry file of the project folder in the current host's registry gets the current time
    // as its modification time. False when there is no such file or it cannot be changed.
    static bool touchRegistryFile(const QString &projectFolder);

    // The person's messages around an opening.
    static QString lockWarningText();
    static QString inUseText(const QString &holder);
    static QString connectErrorText(const QString &hostName);
    static QString loadErrorText(const QString &failure);
    // "Unable to Lock Project", waiting until the person has closed it (queued when it cannot wait).
    static void showLockWarning();
    // "Error Loading Project" naming the computer that holds the project.
    static void showInUse(const QString &holder);

    ~ProjectOpening() override;

protected:
    QVariant construct() override;
    void finished() override;

private:
    ProjectOpening(std::shared_ptr<const OrvellaHistory::Entry> entry,
                   TaskbarListener *progress,
                   Done done,
                   bool fromHistory);

    Outcome openFromHistory();

    std::shared_ptr<const OrvellaHistory::Entry> m_entry;
    TaskbarListener *m_progress; // not owned
    Done m_done;
    bool m_fromHistory;
    Outcome m_outcome = Outcome::NotOpened;
};

} // namespace orvella
