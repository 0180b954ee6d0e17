/*
 * Counts background runs under way and lets a caller wait, up to a timeout, for the count to reach
 * zero. Each began needs exactly one ended, or waiters time out.
 */
#include "base/BackgroundRuns.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace orvella {

namespace {

struct BackgroundRunCount
{
    std::mutex mutex;
    std::condition_variable none;
    int running = 0; // guarded by mutex
};

BackgroundRunCount &backgroundRunCount()
{
    static BackgroundRunCount instance;
    return instance;
}

} // namespace

void BackgroundRuns::began()
{
    BackgroundRunCount &count = backgroundRunCount();
    const std::lock_guard lock(count.mutex);
    ++count.running;
}

void BackgroundRuns::ended()
{
    BackgroundRunCount &count = backgroundRunCount();
    {
        const std::lock_guard lock(count.mutex);
        --count.running;
    }
    // Every end wakes the waiters, and their condition sorts it out: from 2 to 1 they sleep on.
    count.none.notify_all();
}

bool BackgroundRuns::waitUntilNoneLeft(int timeoutMs)
{
    BackgroundRunCount &count = backgroundRunCount();
    std::unique_lock lock(count.mutex);
    // Returns true at once when nothing runs, false if runs remain at the timeout.
    return count.none.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&count] { return count.running == 0; });
}

} // namespace orvella
