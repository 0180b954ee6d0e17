#pragma once

#include <functional>

namespace orvella {

// The network layer's check that the GUI thread never opens or awaits a connection: a request
// there freezes every window until the reply or its time-out. Each place that connects or waits
// for a peer calls check first; on the GUI thread that is a programming error, written to the log
// with the place, counted, and reported to the observer (the test kit turns it into a failure of
// the running test). The call itself goes on, so the program behaves as before.
//
// Threads: check and violationCount from any thread; setObserver before the threads that connect
// start (the test kit sets it once at its start).
class NetworkThreadGuard
{
public:
    NetworkThreadGuard() = delete;

    using Observer = std::function<void(const char *where)>;

    // True off the GUI thread; otherwise logs " NETWORK WAIT ON THE GUI THREAD: <where> ", counts
    // it and tells the observer.
    static bool check(const char *where);
    // How many calls failed the check since the process started.
    static int violationCount();
    static void setObserver(Observer observer);
};

} // namespace orvella
