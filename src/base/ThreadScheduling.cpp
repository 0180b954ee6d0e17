/*
 * Sets the Linux policy and nice value of single threads. applyToThread lifts a priority to the
 * process-wide floor, clamps it and applies it, while raiseToCurrentThreadsClass compares and
 * copies policy and nice values directly, without regard to the floor. The floor is atomic, so it
 * may change while other threads schedule, but it reaches a thread only when a priority is next
 * applied to it.
 */
#include "base/ThreadScheduling.h"

#include "base/Console.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace orvella {

namespace {

std::atomic<int> threadPriorityFloor{ThreadScheduling::SLOWEST};

// Reads errno, so it has to follow the refused system call directly.
void reportRefusedScheduling(long threadId, int priority)
{
    Console::log(QStringLiteral(" COULD NOT SCHEDULE THREAD %1 AT PRIORITY %2: %3")
                     .arg(threadId)
                     .arg(priority)
                     .arg(QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

bool ThreadScheduling::applyToCurrentThread(int priority)
{
    return applyToThread(currentThreadId(), priority);
}

bool ThreadScheduling::applyToThread(long threadId, int priority)
{
    // With a floor of 5, a request for 2 becomes 5, which runs at nice 2 * (10 - 5) = 10.
    const int clamped = std::clamp(std::max(priority, threadPriorityFloor.load()), SLOWEST, FASTEST);
    const sched_param noRealTimePriority{};
    const int policy = clamped == SLOWEST ? SCHED_IDLE : SCHED_OTHER;
    // On Linux both calls act on the one thread whose id they are given.
    if (sched_setscheduler(static_cast<pid_t>(threadId), policy, &noRealTimePriority) != 0
        || (policy == SCHED_OTHER
            && setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), niceValueOf(clamped)) != 0)) {
        reportRefusedScheduling(threadId, clamped);
        return false;
    }
    return true;
}

bool ThreadScheduling::raiseToCurrentThreadsClass(long threadId)
{
    const pid_t target = static_cast<pid_t>(threadId);
    const int ownPolicy = sched_getscheduler(0);
    const int targetPolicy = sched_getscheduler(target);
    // An idle-class caller has nothing higher to lend, so reading both policies is enough for
    // success.
    if (ownPolicy < 0 || targetPolicy < 0 || ownPolicy == SCHED_IDLE)
        return ownPolicy >= 0 && targetPolicy >= 0;
    // -1 is a valid nice value as well as getpriority's error result, so only errno, cleared
    // first, tells them apart.
    errno = 0;
    const int ownNice = getpriority(PRIO_PROCESS, static_cast<id_t>(currentThreadId()));
    const int targetNice = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
    if (errno != 0)
        return false;
    if (targetPolicy != SCHED_IDLE && targetNice <= ownNice)
        return true;
    const sched_param noRealTimePriority{};
    if ((targetPolicy == SCHED_IDLE && sched_setscheduler(target, ownPolicy, &noRealTimePriority) != 0)
        || setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), ownNice) != 0) {
        // Turns the nice value back into a priority for the log: nice 10 gives 10 - 5 = 5.
        reportRefusedScheduling(threadId, FASTEST - ownNice / 2);
        return false;
    }
    return true;
}

long ThreadScheduling::currentThreadId()
{
    return static_cast<long>(gettid());
}

void ThreadScheduling::setPriorityFloor(int priority)
{
    threadPriorityFloor = std::clamp(priority, SLOWEST, FASTEST);
}

int ThreadScheduling::niceValueOf(int priority)
{
    return 2 * (FASTEST - std::clamp(priority, SLOWEST, FASTEST));
}

} // namespace orvella
