#pragma once

namespace orvella {

// Work on a worker thread that reads or writes the open project through a plain pointer: a rename,
// an export, contact sheets, a printed work order. The main window keeps the project open while any
// runs, since closing it would pull the project from under the worker; a deletion from the Trash is
// waited for instead (TrashDeletion). Any thread.
class ProjectWork
{
public:
    ProjectWork() = delete;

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
};

} // namespace orvella
