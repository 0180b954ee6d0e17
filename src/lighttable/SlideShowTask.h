#pragma once

#include "base/BackgroundWorker.h"

#include <atomic>
#include <memory>

namespace orvella {

class SlideShowState;

// One of the slide show's threads: a background task whose run the show's clock counts, so that
// a manual clock knows when every show thread waits, and whose end others wait for through that
// clock (join), never by blocking outside it.
//
// Threads: launch and join may be called from any thread; the body runs on the task's own.
class SlideShowTask : public BackgroundWorker
{
public:
    // Starts the task, at the priority when one is given (1 to 10).
    void launch(int priority = 0);
    bool hasEnded() const { return m_ended.load(); }
    // Waits through the show's clock until the task has ended; nothing for none or one never started.
    static void join(const std::shared_ptr<SlideShowTask> &task);

protected:
    explicit SlideShowTask(std::shared_ptr<SlideShowState> state);

    virtual void body() = 0;
    QVariant construct() final;

    SlideShowState &state() const { return *m_state; }
    const std::shared_ptr<SlideShowState> &sharedState() const { return m_state; }

private:
    const std::shared_ptr<SlideShowState> m_state;
    std::atomic<bool> m_launched{false};
    std::atomic<bool> m_ended{false};
};

} // namespace orvella
