/*
 * Keeps one process-wide count of running deletions, raised and lowered by Guard objects. Waiters
 * sleep on a condition variable until the count is zero or their time is up. A Guard must exist
 * before its worker starts, or a waiter could see zero too early.
 */
#include "project/group/TrashDeletion.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace orvella {

namespace {

struct TrashDeletions
{
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0; // guarded by mutex
};

TrashDeletions &trashDeletions()
{
    static TrashDeletions instance;
    return instance;
}

} // namespace

TrashDeletion::Guard::Guard()
{
    TrashDeletions &deletions = trashDeletions();
    const std::lock_guard lock(deletions.mutex);
    ++deletions.running;
}

TrashDeletion::Guard::~Guard()
{
    TrashDeletions &deletions = trashDeletions();
    {
        // The inner scope releases the mutex before the notification, so a woken waiter can take
        // it at once.
        const std::lock_guard lock(deletions.mutex);
        --deletions.running;
    }
    deletions.ended.notify_all();
}

bool TrashDeletion::isRunning()
{
    TrashDeletions &deletions = trashDeletions();
    const std::lock_guard lock(deletions.mutex);
    return deletions.running > 0;
}

bool TrashDeletion::waitUntilNoneRuns(int timeoutMs)
{
    TrashDeletions &deletions = trashDeletions();
    std::unique_lock lock(deletions.mutex);
    const auto noneRuns = [&deletions] {
        return deletions.running == 0;
    };
    if (timeoutMs < 0) {
        deletions.ended.wait(lock, noneRuns);
        return true;
    }
    // Answers the condition's state when the wait ends, so a timeout gives false only while a
    // deletion still runs.
    return deletions.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), noneRuns);
}

} // namespace orvella
