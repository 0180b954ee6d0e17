#pragma once

#include <functional>
#include <vector>

namespace orvella {

// The scale and shadow jobs of one render of a canvas, collected while its layers are reset and
// then run all together: on the rendering thread and helpers it starts, so they share the
// render's scheduling class (never the idle class the screen's jobs take) and every core, at
// most one job a core at a time. The render composes its layers, in their order, once run has
// returned.
//
// Threads: add and run on the rendering thread; the jobs themselves run on any of the batch's
// threads and must not throw.
class ScaleJobBatch
{
public:
    ScaleJobBatch() = default;
    ScaleJobBatch(const ScaleJobBatch &) = delete;
    ScaleJobBatch &operator=(const ScaleJobBatch &) = delete;
    // Runs what was added and not yet run: a job once added always runs, so its waiters return.
    ~ScaleJobBatch();

    void add(std::function<void()> job);
    // Runs every job added since the last run, and returns when all have.
    void run();

private:
    std::vector<std::function<void()>> m_jobs;
};

} // namespace orvella
