#pragma once

#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace orvella {

// Runs work(i) for every i below count, on the calling thread and at most threads - 1 more, each
// taking the next index; returns once every one has run. For batches of independent steps, such as
// writing and syncing many small files or encoding a file's parts on every core. The work must not
// throw.
template<typename Work> void runOnThreads(qsizetype count, int threads, Work work)
{
    std::atomic<qsizetype> next = 0;
    const auto take = [&next, count, &work] {
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    const int helpers = int(std::min<qsizetype>(count, threads)) - 1;
    std::vector<std::unique_ptr<QThread>> started;
    for (int i = 0; i < helpers; ++i) {
        started.emplace_back(QThread::create(take));
        started.back()->start();
    }
    take();
    for (const std::unique_ptr<QThread> &thread : started)
        thread->wait();
}

} // namespace orvella
