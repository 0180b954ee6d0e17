#pragma once

#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace orvella {

class WaitClock;

// Runs an action once a quiet period has passed: a caller that sees a stream of events (a window
// being resized) starts a new DelayThread for each event and destroys the previous one, so the
// action runs once, after the events have stopped for the delay.
//
// A caller that keeps one delay for the whole stream instead moves its start time on with restart.
//
// Threads: the action runs on the delay thread's own thread, or queued on the event thread of the
// object given to setEventThread (dropped when that object is gone). destroy and the destructor may
// be called from any thread but the delay thread; the done flag may be shared and set anywhere. The
// start time is atomic; the wait is the clock's, a shared real clock unless setClock gives another.
class DelayThread
{
public:
    // The action to run.
    using MethodObject = std::function<void()>;
    // The shared done flag: set once the action ran or was called off.
    using MyBoolean = std::shared_ptr<std::atomic<bool>>;

    // The delay counts from now. The tag is only kept for the caller.
    DelayThread(MyBoolean done, qint64 delayMs, MethodObject action, QVariant tag = QVariant());
    // Waits for the thread, as destroy does.
    ~DelayThread();
    DelayThread(const DelayThread &) = delete;
    DelayThread &operator=(const DelayThread &) = delete;

    // Before start: the action is posted to this object's thread instead of run on the delay
    // thread; the done flag is set once it is posted. The object outlives the delay or destroys it.
    void setEventThread(QObject *context);
    // Before start: the clock the delay is counted on (tests give a manual one); the delay counts
    // from its now. Not owned: it outlives the delay.
    void setClock(WaitClock *clock);
    void start();
    // The delay counts from now again; no effect once the action ran or was called off.
    void restart();
    // Sets the done flag, so an action not yet run never runs, and waits until the thread has
    // ended; at once when it has.
    void destroy();

    bool isFinished() const;
    const MyBoolean &done() const { return m_done; }
    const QVariant &tag() const { return m_tag; }

private:
    void run();
    qint64 dueAt(qint64 startedAt) const;
    bool delayPassed() const;

    WaitClock *m_clock; // not owned
    std::atomic<qint64> m_startedAt;
    qint64 m_delayMs;
    MethodObject m_action;
    MyBoolean m_done;
    QVariant m_tag;
    QObject *m_context = nullptr; // not owned
    std::unique_ptr<QThread> m_thread;
};

} // namespace orvella
