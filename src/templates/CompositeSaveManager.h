#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class QThread;
class QWidget;

namespace orvella {

class TemplateDesigner;

// The one manager of composite saves whose high-resolution masks are written in the background:
// one worker per canvas id, each on a thread of its own at the lowest priority with a private copy
// of the canvas read back from the saved template.xml. A new save of a canvas stops the running
// one and waits for it. The mask generators ask the manager whether their worker must stop and
// count the files they write; order building and project closing wait until every worker ended.
//
// Threads: startSave and the waits belong to the caller's thread; on the GUI thread a wait runs a
// local event loop, so a worker's blocking message to the user still shows. getStopRequest,
// incrementSavedFiles and getActiveThreads may be called from any thread. One mutex guards the
// registry, the stop list and the file counts. Workers reach the user only through UiUtils.
class CompositeSaveManager
{
public:
    static CompositeSaveManager &getSaveManager();
    ~CompositeSaveManager();

    // Saves the designer's current canvas (every image area first gets its final mask name) and
    // starts a worker that writes its high-resolution masks; a running worker of the same canvas
    // is stopped and waited for first. Nothing without a canvas.
    void startSave(TemplateDesigner &designer);

    // Returns once every live worker has ended, the GUI thread's events going on meanwhile there.
    void waitForSaveFinish();
    // The same, showing the "Finalizing Composites" progress dialog over the parent while it
    // waits; at once and without a dialog when no worker is alive. GUI thread only. Defined with
    // the framework (framework/CompositeSaveManager_dialog.cpp): the dialog is a widget.
    void waitForSaveFinish(QWidget *parent);

    // True only on a worker's thread that has been asked to stop.
    bool getStopRequest() const;
    // One more file written by the calling worker; nothing on any other thread. The saved-files
    // listener, when set, then hears the worker's count on the worker's thread.
    void incrementSavedFiles();
    void setSavedFilesListener(std::function<void(int)> listener);

    // The registered workers still running; the threads live as long as a holder keeps them.
    using Threads = std::vector<std::shared_ptr<QThread>>;
    Threads getActiveThreads() const;
    // How many files the given workers have to write, and have written.
    struct Progress
    {
        int toWrite = 0;
        int written = 0;
    };
    Progress getProgress(const Threads &threads) const;
    // Returns once each of the threads has ended, as waitForSaveFinish does.
    void waitForThreads(const Threads &threads);

private:
    struct Worker;

    CompositeSaveManager() = default;
    const Worker *callingWorker() const; // under m_mutex
    // On the GUI thread the tick runs every 100 ms of the wait.
    void waitForThreads(const Threads &threads, const std::function<void()> &tick);

    mutable std::mutex m_mutex;
    std::map<QString, std::shared_ptr<Worker>> m_saveThreadMap; // the last worker of each canvas id
    std::set<const Worker *> m_stopRequestMap;                  // workers asked to stop
    std::function<void(int)> m_listener;
};

} // namespace orvella
