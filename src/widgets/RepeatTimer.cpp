/*
 * Runs a callback after a first delay and then at a fixed interval, driven by a QTimer or by a
 * shared manual clock that moves only when told to. start picks the driver from the clock's
 * enabled flag at that moment. Both paths end in fire, which runs the tick only while the timer is
 * active.
 */
#include "widgets/RepeatTimer.h"

#include "framework/GuiThreadCheck.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace orvella {
namespace {

// The manual clock lives on the GUI thread with the timers it drives.
struct ManualClock
{
    bool enabled = false;
    qint64 now = 0;
    quint64 nextStartOrder = 0;
    std::vector<RepeatTimer *> timers; // not owned; each timer removes itself when destroyed
};

ManualClock &manualClock()
{
    static ManualClock clock;
    return clock;
}

void forget(RepeatTimer *timer)
{
    auto &timers = manualClock().timers;
    timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
}

} // namespace

RepeatTimer::RepeatTimer(Tick tick, QObject *parent)
    : QObject(parent)
    , m_tick(std::move(tick))
{
    GuiThreadCheck::assertGuiThread("RepeatTimer");
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The QTimer starts with the first delay as its interval, and the first timeout switches
        // it to the repeat interval: start(300, 50) ticks at 300, 350 and 400 ms. Doing this
        // before the tick keeps a restart made inside the tick intact.
        if (m_timer.interval() != m_intervalMs)
            m_timer.setInterval(m_intervalMs);
        fire();
    });
}

RepeatTimer::~RepeatTimer()
{
    forget(this);
}

void RepeatTimer::start(int firstDelayMs, int intervalMs)
{
    GuiThreadCheck::assertGuiThread("RepeatTimer::start");
    // Also takes the timer off the manual list, so a restart can't enter it twice.
    stop();
    // With an interval of 0 the due time would never move on and advanceManualClock would loop
    // forever.
    m_intervalMs = std::max(1, intervalMs);
    m_active = true;
    ManualClock &clock = manualClock();
    m_manual = clock.enabled;
    if (m_manual) {
        m_dueAt = clock.now + std::max(0, firstDelayMs);
        m_startOrder = clock.nextStartOrder++;
        clock.timers.push_back(this);
    } else {
        m_timer.start(std::max(0, firstDelayMs));
    }
}

void RepeatTimer::stop()
{
    m_active = false;
    m_timer.stop();
    forget(this);
}

bool RepeatTimer::isActive() const
{
    return m_active;
}

void RepeatTimer::fire()
{
    if (m_active && m_tick)
        m_tick();
}

void RepeatTimer::setManualClock(bool manual)
{
    ManualClock &clock = manualClock();
    if (!manual) {
        for (RepeatTimer *timer : std::exchange(clock.timers, {}))
            timer->m_active = false;
        clock.now = 0;
    }
    clock.enabled = manual;
}

void RepeatTimer::advanceManualClock(int ms)
{
    ManualClock &clock = manualClock();
    const qint64 target = clock.now + std::max(0, ms);
    for (;;) {
        auto due = std::min_element(clock.timers.begin(), clock.timers.end(),
                                    [](const RepeatTimer *a, const RepeatTimer *b) {
                                        return a->m_dueAt != b->m_dueAt ? a->m_dueAt < b->m_dueAt
                                                                        : a->m_startOrder < b->m_startOrder;
                                    });
        if (due == clock.timers.end() || (*due)->m_dueAt > target)
            break;
        RepeatTimer *timer = *due;
        // The clock stands at the due time during the tick, so a timer started by the tick counts
        // its delay from there, not from the target.
        clock.now = timer->m_dueAt;
        // Scheduled before the tick, so a tick that stops or restarts its timer has the last word.
        timer->m_dueAt += timer->m_intervalMs;
        timer->fire();
    }
    clock.now = target;
}

} // namespace orvella
