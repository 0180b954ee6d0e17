#pragma once

#include "base/BackgroundWorker.h"

namespace orvella {

// A BackgroundWorker whose start posts its run to the GUI thread's event queue instead of
// starting a thread: construct runs on the GUI thread once the events before it are handled,
// and finished is posted again, so it runs later still. Every other call, and the thread
// contract of get and interrupt, is BackgroundWorker's; setPriority is stored and has no effect.
// A run that the application drops unrun (still queued when it ends) releases the task.
class DeferredBackgroundWorker : public BackgroundWorker
{
protected:
    DeferredBackgroundWorker();

    void launch() override;

private:
    class PendingRun;
};

} // namespace orvella
