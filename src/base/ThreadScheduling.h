#pragma once

namespace orvella {

// How a thread priority of 1 (slowest) to 10 (fastest) reaches the Linux scheduler. Qt's thread
// priorities change nothing under the normal time-sharing policy, so the program sets the policy
// itself: 1 runs only when a core would otherwise be idle (SCHED_IDLE); 2 to 9 share the cores with
// a nice value raised by two for each step below 10, so 5, the normal priority of a task, runs at
// nice 10; 10 runs at the normal level. Any thread.
class ThreadScheduling
{
public:
    static constexpr int SLOWEST = 1;
    static constexpr int NORMAL = 5;
    static constexpr int FASTEST = 10;

    ThreadScheduling() = delete;

    // Schedules the calling thread at the priority (clamped to 1..10). False, and logged, when the
    // system refused: the thread then runs as it did.
    static bool applyToCurrentThread(int priority);
    // The same for another thread of this process, by its system thread id.
    static bool applyToThread(long threadId, int priority);

    // Gives another thread of this process at least the calling thread's class (policy and nice
    // value), never lowering it: a thread that waits for work lends it its own class. False, and
    // logged, when the system refused (an unprivileged process cannot leave the idle class).
    static bool raiseToCurrentThreadsClass(long threadId);

    // The calling thread's system id.
    static long currentThreadId();
    // The nice value priorities 2 to 10 run at.
    static int niceValueOf(int priority);

    // Priorities below the floor are applied as the floor (SLOWEST unless set). The test kit
    // raises it, so that a machine busy with other work cannot starve a worker a test waits for.
    static void setPriorityFloor(int priority);
};

} // namespace orvella
