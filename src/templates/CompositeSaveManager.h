#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace orvella {

// The one manager of pending composite saves. No composite is saved in the background yet, so
// there is never a save to wait for. The mask generators poll its stop request between their
// steps and count the files they write. Any thread.
class CompositeSaveManager
{
public:
    static CompositeSaveManager &getSaveManager();

    // Returns when no composite save is running.
    void waitForSaveFinish() {}

    // Whether the save under way is to stop; generators poll it, never wait for it.
    bool getStopRequest() const { return m_stopRequest.load(); }
    void setStopRequest(bool stop) { m_stopRequest.store(stop); }

    // One more mask file written by the save under way; the progress listener hears the count
    // on the saving thread.
    void incrementSavedFiles();
    void setSavedFilesListener(std::function<void(int)> listener);

private:
    CompositeSaveManager() = default;

    std::atomic<bool> m_stopRequest{false};
    std::atomic<int> m_savedFiles{0};
    std::mutex m_listenerMutex;
    std::function<void(int)> m_listener; // guarded by m_listenerMutex
};

} // namespace orvella
