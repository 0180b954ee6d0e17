#pragma once

#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace orvella {

// A one-shot background task. A task is a subclass that supplies construct (and, if it wants,
// finished) and is made with std::make_shared: the task keeps itself alive from start until
// finished has run, so a caller may drop its pointer once the task is started.
//
// Threads: construct runs on a thread of the task's own, finished afterwards on the GUI thread
// through its event queue, and only when construct returned normally; the task's hold on itself
// ends there too, so a task is never destroyed on its own thread. An exception thrown by construct is caught
// on the task's thread and logged; the value then stays as it was and finished is skipped. get, getValue,
// setValue, interrupt and setPriority may be called from any thread; the value and the task's state are
// guarded by one mutex.
//
// Interruption only raises a flag (isInterrupted, and the thread's interruption request): the
// task's own code looks at it between its steps. A construct that still returns after an
// interruption has its value stored and its finished run.
//
// Never call get on the GUI thread for a task whose construct waits for the GUI thread (a
// question to the user, or any DeferredBackgroundWorker not yet run): both would wait for ever.
//
// The value is a QVariant, the nearest to the "any object, or null" that tasks hand back: one
// plain base keeps the thread machinery out of every task's header, a null QVariant is the empty
// value, and Qt stores any copyable type in it without registration. A task with a typed result
// usually keeps it in a member of its own and reads it in finished.
class BackgroundWorker : public std::enable_shared_from_this<BackgroundWorker>
{
public:
    BackgroundWorker(const BackgroundWorker &) = delete;
    BackgroundWorker &operator=(const BackgroundWorker &) = delete;
    // Waits for the task's thread to end, which it has (or nearly) once the task is released.
    virtual ~BackgroundWorker();

    // Starts the task once: does nothing when it already runs, has ended or was interrupted.
    void start();

    // Waits until construct has returned (or the task is interrupted) and gives the value. Gives
    // the value at once for a task never started. A caller whose own thread is asked to stop
    // (QThread::requestInterruption, as interrupt does to a task's thread) gets a null value at
    // once; the request stays raised.
    QVariant get();
    // As get, after lending the task's running thread the calling thread's scheduling class when
    // it runs in a lower one: a caller that waits never waits on work that runs only on idle cores.
    QVariant getAtCallersClass();

    QVariant getValue() const;
    void setValue(const QVariant &value);

    // Raises the interruption flag and lets every get return at once with the current value.
    // Before start, the task will then never start.
    void interrupt();

    // Priorities run from 1 (lowest) through 5 (normal) to 10 (highest), scheduled as
    // ThreadScheduling says. Outside that range the priority is refused (false, logged) and the old
    // one kept. It is applied when the thread starts, and at once when it already runs.
    bool setPriority(int priority);
    // None until set: the thread then takes the priority of the thread that starts it.
    std::optional<int> priority() const;

protected:
    BackgroundWorker();

    virtual QVariant construct() = 0;
    // On the GUI thread, after construct returned normally.
    virtual void finished();

    bool isInterrupted() const;

    // The task's member as a handler that may outlive the task (a window's close box, the answer
    // to a question): each call holds the task until it returns, so a question the member asks,
    // which runs events, never sees the task released under it; once the task has gone the call
    // does nothing. Made while the task is shared, from start on.
    template<typename Task> std::function<void()> whileAlive(void (Task::*member)())
    {
        return [held = weak_from_this(), member] {
            if (const std::shared_ptr<BackgroundWorker> task = held.lock())
                (static_cast<Task &>(*task).*member)();
        };
    }

    // Begins the run of a started task; the default starts the task's thread.
    virtual void launch();
    // The task's body: construct, then the end of the run and the posting of finished. The task
    // must not be touched on this thread once it returns.
    void run();
    // Ends a started task whose run will never come (its posted call was dropped unrun): every
    // get returns, and the task's hold on itself ends, which may release it within this call.
    void abandonRun();

private:
    QVariant waitForRun(bool lendClass);

    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    QVariant m_value;
    bool m_started = false;
    bool m_running = true; // the thread holder: emptied when construct returned or on interrupt
    std::optional<int> m_priority;
    std::unique_ptr<QThread> m_thread;             // made by launch; guarded by m_mutex
    long m_threadId = 0;                           // the system id of m_thread once it runs
    std::shared_ptr<BackgroundWorker> m_keepAlive; // from start until the run ends
    std::atomic<bool> m_interrupted = false;
};

} // namespace orvella
