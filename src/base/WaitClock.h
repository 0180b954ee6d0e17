#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>

namespace orvella {

// The one clock that a group of cooperating threads sleeps and waits on. Every wait names the
// condition that ends it early and, optionally, a deadline; wake makes every waiter look at its
// condition again, so one stop reaches every thread at once. Conditions are evaluated under the
// clock's lock by whichever thread calls wake: they must be cheap and read only atomics.
//
// The real clock counts steady milliseconds from its creation. The manual clock (tests) keeps its
// own time, which only advance moves: advance steps from one due deadline to the next and returns
// once every thread that the clock knows of (threadStarting .. threadEnded) waits again, so a test
// sees each step's effect without any wall-clock sleep.
//
// Thread-safe: one mutex guards the time and the list of waiters.
class WaitClock
{
public:
    enum class Kind { Real, Manual };

    explicit WaitClock(Kind kind = Kind::Real);
    WaitClock(const WaitClock &) = delete;
    WaitClock &operator=(const WaitClock &) = delete;

    bool isManual() const { return m_kind == Kind::Manual; }
    // Milliseconds on this clock.
    qint64 now() const;

    // Waits until the condition holds or the clock reaches the deadline (no deadline when
    // negative). True when the condition held, false at the deadline.
    bool waitUntil(qint64 deadline, const std::function<bool()> &condition);
    // Sleeps for ms unless the condition ends it early: true when it slept to the end.
    bool sleep(int ms, const std::function<bool()> &wakeEarly);
    // Waits without a deadline until the condition holds.
    void waitFor(const std::function<bool()> &condition);
    // Every waiter looks at its condition again; call after changing what a condition reads.
    void wake();

    // A thread that will wait on this clock is about to start (counted by the starter, so that
    // advance never misses it) and has ended; the end also wakes the waiters.
    void threadStarting();
    void threadEnded();

    // Manual clock: moves the time on by ms, running each due deadline in turn, and returns once
    // every counted thread waits again. False when the threads did not settle within the real
    // deadline. Also true at once for the real clock, which it leaves alone.
    bool advance(int ms, int realDeadlineMs = 20000);
    // Manual clock: returns once every counted thread waits, or false after the real deadline.
    bool settle(int realDeadlineMs = 20000);
    // How many counted threads are running.
    int threadCount() const;

private:
    struct Waiter
    {
        qint64 deadline = -1;
        const std::function<bool()> *condition = nullptr;
        bool woken = false;
        bool conditionHeld = false;
    };

    qint64 nowLocked() const;
    void wakeLocked();
    bool settledLocked() const;

    const Kind m_kind;
    const qint64 m_startNs;
    mutable std::mutex m_mutex;
    std::condition_variable m_waiters;
    std::condition_variable m_settled;
    std::list<Waiter *> m_waiting;
    qint64 m_manualNow = 0;
    int m_threads = 0;
    int m_idle = 0; // counted waiters that nothing has woken yet
};

} // namespace orvella
