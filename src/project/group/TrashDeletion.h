#pragma once

namespace orvella {

// A deletion for good from the Trash that runs on a worker thread (the filing column's Delete
// Image and Empty Trash, the light table's Delete while the Trash is viewed). Closing the project
// waits until none runs, since the deletion works on the project's groups and files. Any thread.
class TrashDeletion
{
public:
    TrashDeletion() = delete;

    // Counts as running from construction to destruction; made before the worker starts.
    class Guard
    {
    public:
        Guard();
        ~Guard();
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
    };

    static bool isRunning();
    // Waits at most the time (negative: without a limit); true once none runs.
    static bool waitUntilNoneRuns(int timeoutMs);
};

} // namespace orvella
