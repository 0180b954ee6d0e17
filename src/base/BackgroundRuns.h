#pragma once

namespace orvella {

// Counts the runs of background tasks on threads of their own that have started and not yet handed
// their task to the GUI thread. A process that ends must keep its application until none is left: a
// run that finds the application gone can only leave its thread object to the process.
//
// Thread-safe: one mutex guards the count.
class BackgroundRuns
{
public:
    BackgroundRuns() = delete;

    static void began();
    static void ended();
    // Waits at most the time for the count to reach zero, without running the GUI thread's
    // events; true when it did. A run waiting for the GUI thread keeps it above zero.
    static bool waitUntilNoneLeft(int timeoutMs);
};

} // namespace orvella
