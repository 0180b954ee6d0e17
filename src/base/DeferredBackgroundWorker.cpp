#include "base/DeferredBackgroundWorker.h"

#include "base/OrderedHandoff.h"

#include <QCoreApplication>

#include <utility>

namespace orvella {

// The posted call: it runs the task once, or, destroyed unrun, ends the task's hold on itself, which
// would otherwise keep the task for good.
class DeferredBackgroundWorker::PendingRun
{
public:
    explicit PendingRun(DeferredBackgroundWorker &task)
        : m_task(&task)
    {}
    PendingRun(PendingRun &&other) noexcept
        : m_task(std::exchange(other.m_task, nullptr))
    {}
    PendingRun(const PendingRun &) = delete;
    PendingRun &operator=(const PendingRun &) = delete;
    PendingRun &operator=(PendingRun &&) = delete;
    ~PendingRun()
    {
        if (m_task)
            m_task->abandonRun();
    }

    void operator()() { std::exchange(m_task, nullptr)->run(); }

private:
    DeferredBackgroundWorker *m_task; // kept alive by the task itself until run or abandonRun
};

DeferredBackgroundWorker::DeferredBackgroundWorker() = default;

void DeferredBackgroundWorker::launch()
{
    OrderedHandoff::post(QCoreApplication::instance(),
                         [pending = PendingRun(*this)]() mutable { pending(); });
}

} // namespace orvella
