/*
 * Queues jobs and runs them in parallel, with the destructor as a last run for leftovers.
 */
#include "canvas/ScaleJobBatch.h"

#include "base/ParallelRuns.h"

#include <QThread>

#include <utility>

namespace orvella {

ScaleJobBatch::~ScaleJobBatch()
{
    run();
}

void ScaleJobBatch::add(std::function<void()> job)
{
    m_jobs.push_back(std::move(job));
}

void ScaleJobBatch::run()
{
    std::vector<std::function<void()>> jobs;
    // Emptying m_jobs first keeps a second run from repeating them.
    jobs.swap(m_jobs);
    // Threads started here inherit this thread's scheduling class.
    runOnThreads(
        qsizetype(jobs.size()), QThread::idealThreadCount(), [&jobs](qsizetype i) { jobs[size_t(i)](); });
}

} // namespace orvella
