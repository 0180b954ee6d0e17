/*
 * Blocks threads on entries in one shared list and has whoever causes a wake-up mark those
 * entries, all under one mutex. A waiter registers itself, counts as idle and sleeps on m_waiters
 * until its entry is marked: wake and threadEnded mark entries whose condition holds, advance
 * those whose deadline is due. On the real clock a waiter marks its own entry at the deadline.
 * m_settled tells settle and advance that the idle count may have caught up with the thread count.
 */
#include "base/WaitClock.h"

#include <algorithm>
#include <chrono>

namespace orvella {

namespace {

qint64 waitClockSteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

WaitClock::WaitClock(Kind kind)
    : m_kind(kind)
    , m_startNs(waitClockSteadyNs())
{}

qint64 WaitClock::now() const
{
    const std::lock_guard lock(m_mutex);
    return nowLocked();
}

qint64 WaitClock::nowLocked() const
{
    if (m_kind == Kind::Manual)
        return m_manualNow;
    return (waitClockSteadyNs() - m_startNs) / 1000000;
}

bool WaitClock::waitUntil(qint64 deadline, const std::function<bool()> &condition)
{
    std::unique_lock lock(m_mutex);
    if (condition())
        return true;
    if (deadline >= 0 && nowLocked() >= deadline)
        return false;
    // The entry lives on this thread's stack and points at the caller's condition, so it must
    // leave the list before this returns.
    Waiter waiter;
    waiter.deadline = deadline;
    waiter.condition = &condition;
    m_waiting.push_back(&waiter);
    ++m_idle;
    m_settled.notify_all();
    while (!waiter.woken) {
        if (m_kind == Kind::Real && deadline >= 0) {
            const std::chrono::steady_clock::time_point due{
                std::chrono::nanoseconds(m_startNs + deadline * 1000000)};
            m_waiters.wait_until(lock, due);
            // The wait may also end early or because another waiter was notified, so only the
            // clock decides that time is up.
            if (!waiter.woken && nowLocked() >= deadline) {
                waiter.woken = true;
                --m_idle;
            }
        } else {
            m_waiters.wait(lock);
        }
    }
    m_waiting.remove(&waiter);
    return waiter.conditionHeld;
}

bool WaitClock::sleep(int ms, const std::function<bool()> &wakeEarly)
{
    const qint64 deadline = now() + std::max(ms, 0);
    return !waitUntil(deadline, wakeEarly);
}

void WaitClock::waitFor(const std::function<bool()> &condition)
{
    waitUntil(-1, condition);
}

void WaitClock::wake()
{
    const std::lock_guard lock(m_mutex);
    wakeLocked();
}

void WaitClock::wakeLocked()
{
    for (Waiter *waiter : m_waiting) {
        if (!waiter->woken && (*waiter->condition)()) {
            waiter->woken = true;
            waiter->conditionHeld = true;
            // The waker lowers the count, not the woken thread, which may not run for a while;
            // otherwise settledLocked would still hold and advance would step on too soon.
            --m_idle;
        }
    }
    m_waiters.notify_all();
}

void WaitClock::threadStarting()
{
    const std::lock_guard lock(m_mutex);
    ++m_threads;
}

void WaitClock::threadEnded()
{
    const std::lock_guard lock(m_mutex);
    --m_threads;
    wakeLocked();
    m_settled.notify_all();
}

int WaitClock::threadCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_threads;
}

bool WaitClock::settledLocked() const
{
    return m_idle >= m_threads;
}

bool WaitClock::settle(int realDeadlineMs)
{
    if (m_kind != Kind::Manual)
        return true;
    std::unique_lock lock(m_mutex);
    return m_settled.wait_for(
        lock, std::chrono::milliseconds(realDeadlineMs), [this] { return settledLocked(); });
}

bool WaitClock::advance(int ms, int realDeadlineMs)
{
    if (m_kind != Kind::Manual)
        return true;
    const auto realDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realDeadlineMs);
    std::unique_lock lock(m_mutex);
    const qint64 target = m_manualNow + std::max(ms, 0);
    for (;;) {
        // A timeout here leaves the time at the last step reached.
        if (!m_settled.wait_until(lock, realDeadline, [this] { return settledLocked(); }))
            return false;
        // From 0 with target 100 and deadlines 30 and 70, the time moves to 30, 70 and 100,
        // settling in between, so a thread that wakes at 30 and sleeps until 50 gets its step too.
        qint64 due = -1;
        for (const Waiter *waiter : m_waiting) {
            if (!waiter->woken && waiter->deadline >= 0 && waiter->deadline <= target
                && (due < 0 || waiter->deadline < due))
                due = waiter->deadline;
        }
        const bool last = due < 0;
        m_manualNow = last ? target : std::max(m_manualNow, due);
        for (Waiter *waiter : m_waiting) {
            if (!waiter->woken && waiter->deadline >= 0 && waiter->deadline <= m_manualNow) {
                waiter->woken = true;
                --m_idle;
            }
        }
        m_waiters.notify_all();
        if (last)
            return m_settled.wait_until(lock, realDeadline, [this] { return settledLocked(); });
    }
}

} // namespace orvella
