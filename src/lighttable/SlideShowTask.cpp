/*
 * Runs a show thread's body once and reports its start and end to the show's clock. launch counts
 * the thread in, construct runs the body under a guard that counts it out, and join waits on the
 * ended flag that the guard sets.
 */
#include "lighttable/SlideShowTask.h"

#include "base/WaitClock.h"
#include "lighttable/SlideShowState.h"

namespace orvella {

namespace {

// Marks the task ended and tells the clock, also when the body throws.
class SlideShowTaskEnd
{
public:
    SlideShowTaskEnd(std::atomic<bool> &ended, WaitClock &clock)
        : m_ended(ended)
        , m_clock(clock)
    {}
    ~SlideShowTaskEnd()
    {
        m_ended = true;
        m_clock.threadEnded();
    }
    SlideShowTaskEnd(const SlideShowTaskEnd &) = delete;
    SlideShowTaskEnd &operator=(const SlideShowTaskEnd &) = delete;

private:
    std::atomic<bool> &m_ended;
    WaitClock &m_clock;
};

} // namespace

SlideShowTask::SlideShowTask(std::shared_ptr<SlideShowState> state)
    : m_state(std::move(state))
{}

void SlideShowTask::launch(int priority)
{
    if (m_launched.exchange(true))
        return;
    // Counted before the thread exists, so the clock never misses one that is about to run.
    m_state->clock->threadStarting();
    if (priority > 0)
        setPriority(priority);
    start();
}

QVariant SlideShowTask::construct()
{
    const SlideShowTaskEnd end(m_ended, *m_state->clock);
    body();
    return {};
}

void SlideShowTask::join(const std::shared_ptr<SlideShowTask> &task)
{
    if (!task || !task->m_launched.load())
        return;
    // A task must not join itself: its ended flag rises only after its body has returned.
    task->m_state->clock->waitFor([&task] { return task->hasEnded(); });
}

} // namespace orvella
