#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

class QEventLoop;

namespace orvella {

// Lets one thread wait until a dialog has finished: the dialog closes the synchroniser once, and
// every waiter goes on. Waiting on the GUI thread runs the events meanwhile, so the dialog it waits
// for keeps working; a quit of the application ends that wait too. Thread-safe.
class CloseSynchronizer
{
public:
    void close();
    void waitForClose();
    bool isClosed() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_closed;
    bool m_isClosed = false;
    // The event loops of waiters on the GUI thread, told to quit by close.
    std::vector<QEventLoop *> m_loops;
};

} // namespace orvella
