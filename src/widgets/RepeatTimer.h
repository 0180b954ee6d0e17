#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace orvella {

// The one source of auto-repeat schedules for the program's held buttons (AutoButton, the
// spinner arrows): after start, the tick runs once after the first delay and then once every
// interval until stop, a new start or the timer's end. Starting again replaces the running
// schedule, so a newer press always ends an older one. Ticks run on the GUI thread, where the
// timer is made and used.
//
// Tests switch every timer started afterwards to a manual clock and advance it: the due ticks
// then run in the order of their due times (ties in the order the timers were started), without
// any wall-clock wait.
class RepeatTimer : public QObject
{
    Q_OBJECT

public:
    using Tick = std::function<void()>;

    explicit RepeatTimer(Tick tick, QObject *parent = nullptr);
    ~RepeatTimer() override;

    void start(int firstDelayMs, int intervalMs);
    void stop();
    bool isActive() const;

    // Affects timers started after the call. Switching back to real timers drops the manual clock
    // and everything it still had scheduled.
    static void setManualClock(bool manual);
    // Runs every tick that falls due within the next ms milliseconds of the manual clock.
    static void advanceManualClock(int ms);

private:
    void fire();

    Tick m_tick;
    QTimer m_timer;
    int m_intervalMs = 0;
    bool m_manual = false;
    bool m_active = false;
    qint64 m_dueAt = 0;       // manual clock only
    quint64 m_startOrder = 0; // manual clock only
};

} // namespace orvella
