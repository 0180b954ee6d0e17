/*
 * Checks the threaded and the deferred background task through a probe that writes its construct
 * and finished calls into a shared record. A test makes the probe in a shared_ptr, starts it,
 * waits either on the record or on the task's value, and then compares threads, counts and
 * results. Gates hold construct at a known point, so that an interrupt or a priority change lands
 * while it runs. Weak pointers show when a task has let go of itself.
 */
#include "base/BackgroundWorker.h"
#include "base/DeferredBackgroundWorker.h"

#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/ProgramThreadScheduling.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace orvella {
namespace {

constexpr int kDeadlineMs = 5000;

// Holds a task's construct until the test lets it through.
class Gate
{
public:
    // Releases 1,048,576 permits at once, so later passes go through as well; a gate once opened
    // is not closed again.
    void open() { m_permits.release(1 << 20); }
    // Gives up after 5000 ms and returns false, so a test that fails before opening the gate does
    // not leave the task's thread blocked for good.
    bool pass() { return m_permits.tryAcquire(1, kDeadlineMs); }

private:
    QSemaphore m_permits;
};

// What a task saw; shared with the test so it outlives the task.
struct Record
{
    // Guards events while add appends. The tests read events without it, once finished has run.
    std::mutex mutex;
    std::vector<QString> events;
    // The two thread pointers are plain fields. Each is written before its atomic counter goes up,
    // so a test that has seen the count may read the pointer.
    QThread *constructThread = nullptr;
    QThread *finishedThread = nullptr;
    std::atomic<int> constructs = 0;
    std::atomic<int> finishes = 0;
    // Set on entering construct and never cleared: it says that construct has begun, not that it
    // is still running.
    std::atomic<bool> inConstruct = false;

    void add(const QString &event)
    {
        const std::lock_guard lock(mutex);
        events.push_back(event);
    }
};

// The base is a template parameter so that the same recording code serves both kinds of task. The
// body gets the probe itself and can therefore ask about interrupts.
template<typename Base> class Probe : public Base
{
public:
    using Body = std::function<QVariant(Probe &)>;

    Probe(std::shared_ptr<Record> record, Body body)
        : m_record(std::move(record))
        , m_body(std::move(body))
    {}

    // The this-> is needed because the name comes from a base that depends on the template
    // parameter; a plain isInterrupted() would not be looked up there.
    bool interrupted() const { return this->isInterrupted(); }

protected:
    QVariant construct() override
    {
        m_record->constructThread = QThread::currentThread();
        ++m_record->constructs;
        m_record->add(QStringLiteral("construct"));
        m_record->inConstruct = true;
        // An empty body, made by passing nullptr, gives an invalid QVariant. Everything above is
        // recorded before the body runs, so a body that blocks or throws has still been counted.
        return m_body ? m_body(*this) : QVariant();
    }

    void finished() override
    {
        m_record->finishedThread = QThread::currentThread();
        ++m_record->finishes;
        m_record->add(QStringLiteral("finished"));
    }

private:
    std::shared_ptr<Record> m_record;
    Body m_body;
};

using ThreadProbe = Probe<BackgroundWorker>;
using DeferredProbe = Probe<DeferredBackgroundWorker>;

class BackgroundWorkerTest : public test::TempHomeTest
{
protected:
    // Each test gets a new fixture and with it a record whose counts start at zero.
    std::shared_ptr<Record> record = std::make_shared<Record>();
    QThread *guiThread() const { return QCoreApplication::instance()->thread(); }
};

TEST_F(BackgroundWorkerTest, ConstructRunsOnItsOwnThreadAndFinishedOnTheGuiThread)
{
    auto worker = std::make_shared<ThreadProbe>(record, [](ThreadProbe &) { return QVariant(42); });
    worker->start();
    ASSERT_TRUE(test::waitUntil([&] { return record->finishes == 1; }));
    EXPECT_NE(record->constructThread, nullptr);
    EXPECT_NE(record->constructThread, guiThread());
    EXPECT_EQ(record->finishedThread, guiThread());
    EXPECT_EQ(worker->get().toInt(), 42);
}

TEST_F(BackgroundWorkerTest, GetWaitsForTheValueAndThenGivesItAtOnce)
{
    Gate gate;
    auto worker = std::make_shared<ThreadProbe>(record, [&gate](ThreadProbe &) {
        return gate.pass() ? QVariant(QStringLiteral("built")) : QVariant(QStringLiteral("timed out"));
    });
    worker->start();
    // get blocks the test thread, so another thread has to open the gate. Had the gate stayed
    // shut, the body would have answered "timed out" instead of "built".
    std::unique_ptr<QThread> opener(QThread::create([&gate] { gate.open(); }));
    opener->start();
    EXPECT_EQ(worker->get().toString(), QStringLiteral("built"));
    EXPECT_EQ(worker->get().toString(), QStringLiteral("built"));
    // The opener uses the gate on this stack frame, and a QThread must not be destroyed while it
    // runs, so it has to end before the scope does.
    opener->wait();
}

TEST_F(BackgroundWorkerTest, TaskKeepsItselfAliveUntilFinishedHasRun)
{
    std::weak_ptr<ThreadProbe> watcher;
    {
        auto worker = std::make_shared<ThreadProbe>(record, nullptr);
        // Watches without owning. Once the inner scope has dropped the only shared_ptr of the
        // test, nothing but the run itself can keep the task alive.
        watcher = worker;
        worker->start();
    }
    ASSERT_TRUE(test::waitUntil([&] { return watcher.expired(); }));
    EXPECT_EQ(record->constructs, 1);
    EXPECT_EQ(record->finishes, 1);
}

TEST_F(BackgroundWorkerTest, InterruptIsSeenBetweenStepsAndFinishedStillRuns)
{
    Gate gate;
    std::atomic<bool> threadAsked = false;
    auto worker = std::make_shared<ThreadProbe>(record, [&](ThreadProbe &task) {
        if (!gate.pass())
            return QVariant(QStringLiteral("timed out"));
        // Both signs of an interrupt are looked at: the flag of the Qt thread here, and the task's
        // own answer in the next line.
        threadAsked = QThread::currentThread()->isInterruptionRequested();
        return QVariant(task.interrupted() ? QStringLiteral("stopped") : QStringLiteral("went on"));
    });
    worker->start();
    // Waits until construct has begun, as an interrupt sent earlier might keep the body from
    // running at all.
    ASSERT_TRUE(test::waitUntil([&] { return record->inConstruct.load(); }));
    worker->interrupt();
    EXPECT_TRUE(worker->get().isNull()) << "get returns at once once the task is interrupted";

    gate.open();
    ASSERT_TRUE(test::waitUntil([&] { return record->finishes == 1; }));
    EXPECT_TRUE(threadAsked);
    // The interrupted get gave null while construct was still held, yet the value construct
    // returned later is stored and can be read with getValue.
    EXPECT_EQ(worker->getValue().toString(), QStringLiteral("stopped"));
}

TEST_F(BackgroundWorkerTest, StartDoesNothingAfterAnInterruptOrASecondTime)
{
    struct Case
    {
        const char *name;
        bool interruptFirst;
        int expectedConstructs;
    };
    const Case cases[] = {{"interrupted before start", true, 0}, {"started twice", false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A record of its own for each case, so that the counts of one case do not add to the
        // next.
        auto seen = std::make_shared<Record>();
        std::weak_ptr<ThreadProbe> watcher;
        {
            auto worker = std::make_shared<ThreadProbe>(seen, nullptr);
            watcher = worker;
            if (c.interruptFirst) {
                worker->interrupt();
                worker->start();
                EXPECT_TRUE(worker->get().isNull());
            } else {
                worker->start();
                worker->get();
                ASSERT_TRUE(test::waitUntil([&] { return seen->finishes == 1; }));
                // The first run is over by now, so this start would make a second run if a
                // finished task could be started again; constructs would then be 2 instead of 1.
                worker->start();
            }
        }
        // A run keeps its task alive until finished has run, so once the task is gone every run
        // it made has ended.
        ASSERT_TRUE(test::waitUntil([&] { return watcher.expired(); }));
        EXPECT_EQ(seen->constructs, c.expectedConstructs);
        EXPECT_EQ(seen->finishes, c.expectedConstructs);
    }
}

TEST_F(BackgroundWorkerTest, GetGivesUpWhenTheWaitingTaskIsInterrupted)
{
    Gate gate;
    // The slow task has a separate record, so that record->inConstruct below speaks for the waiter
    // alone.
    auto slow = std::make_shared<ThreadProbe>(std::make_shared<Record>(), [&gate](ThreadProbe &) {
        gate.pass();
        return QVariant(QStringLiteral("slow done"));
    });
    auto waiter = std::make_shared<ThreadProbe>(record, [&slow](ThreadProbe &) {
        const QVariant value = slow->get();
        return value.isNull() ? QVariant(QStringLiteral("gave up")) : value;
    });
    slow->start();
    waiter->start();
    ASSERT_TRUE(test::waitUntil([&] { return record->inConstruct.load(); }));
    // inConstruct is set just before the body runs, so the interrupt may come shortly before or
    // during slow->get(). In both cases that call has to return null, which the body turns into
    // "gave up".
    waiter->interrupt();
    ASSERT_TRUE(test::waitUntil([&] { return record->finishes == 1; }));
    EXPECT_EQ(waiter->getValue().toString(), QStringLiteral("gave up"));

    // The interrupt went to the waiter only: the task it waited for still runs to its end and
    // delivers its value.
    gate.open();
    EXPECT_EQ(slow->get().toString(), QStringLiteral("slow done"));
}

TEST_F(BackgroundWorkerTest, PriorityOutsideOneToTenIsRefusedAndTheOldOneKept)
{
    auto worker = std::make_shared<ThreadProbe>(record, nullptr);
    test::LogCapture log;
    // Refused while no priority is set, so priority() stays empty. After 10 has been accepted,
    // refusing 11 and 0 must leave the 10 in place.
    EXPECT_FALSE(worker->setPriority(0));
    EXPECT_FALSE(worker->priority().has_value());
    EXPECT_TRUE(worker->setPriority(10));
    EXPECT_FALSE(worker->setPriority(11));
    EXPECT_FALSE(worker->setPriority(0));
    EXPECT_EQ(worker->priority(), 10);
    EXPECT_NE(log.text().find("11"), std::string::npos);
}

// The scheduling the system gives the calling thread.
struct ThreadSchedulingSeen
{
    // Neither default is a value the system reports for a thread, as nice runs from -20 to 19. A
    // body that never ran therefore fails the comparison.
    int policy = -1;
    int nice = -100;
};

ThreadSchedulingSeen currentScheduling()
{
    // On Linux nice belongs to the thread, so the thread id is passed instead of the process id;
    // the 0 given to sched_getscheduler means the calling thread.
    return {sched_getscheduler(0), getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))};
}

TEST_F(BackgroundWorkerTest, PriorityIsAppliedWhenTheThreadStartsAndWhileItRuns)
{
    const test::ProgramThreadScheduling scheduling;
    struct Case
    {
        int priority;
        int policy;
        int nice; // checked under the time-sharing policy only
    };
    // Priority 1 goes to the idle class. The other three rows fit nice = 2 * (10 - priority): 5
    // gives 10, 9 gives 2 and 10 gives 0.
    const Case cases[] = {{1, SCHED_IDLE, 0}, {5, SCHED_OTHER, 10}, {9, SCHED_OTHER, 2}, {10, SCHED_OTHER, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.priority);
        ThreadSchedulingSeen seen;
        auto worker = std::make_shared<ThreadProbe>(std::make_shared<Record>(), [&seen](ThreadProbe &) {
            seen = currentScheduling();
            return QVariant();
        });
        ASSERT_TRUE(worker->setPriority(c.priority));
        worker->start();
        // Waits for the body, which writes to seen on this stack frame, before seen is read or
        // goes out of scope.
        worker->get();
        EXPECT_EQ(seen.policy, c.policy);
        if (c.policy == SCHED_OTHER) {
            EXPECT_EQ(seen.nice, c.nice);
        }
    }

    Gate gate;
    ThreadSchedulingSeen seen;
    auto running = std::make_shared<ThreadProbe>(record, [&](ThreadProbe &) {
        gate.pass();
        seen = currentScheduling();
        return QVariant();
    });
    running->start();
    ASSERT_TRUE(test::waitUntil([&] { return record->inConstruct.load(); }));
    // The body is held at the gate here, so the new priority must reach a thread that is already
    // running; the body reads its scheduling only after the gate opens.
    ASSERT_TRUE(running->setPriority(1));
    gate.open();
    running->get();
    EXPECT_EQ(seen.policy, SCHED_IDLE);
}

// An idle-class task that a thread waits for no longer waits for an idle core: the waiter lends
// it its own class (a plain get leaves it idle, as the test above shows).
TEST_F(BackgroundWorkerTest, AWaiterLendsAnIdleTaskItsOwnClass)
{
    const test::ProgramThreadScheduling scheduling;
    // The waiter must itself be in the time-sharing class, or there would be nothing to lend.
    ASSERT_EQ(sched_getscheduler(0), SCHED_OTHER);
    const int waiterNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    ThreadSchedulingSeen seen;
    auto idle = std::make_shared<ThreadProbe>(record, [&seen](ThreadProbe &) {
        // The body spins until its own thread has left the idle class. If that never happens, the
        // deadline ends the loop after 60 seconds and the policy check below fails.
        const QDeadlineTimer deadline(60000);
        while (sched_getscheduler(0) == SCHED_IDLE && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        seen = currentScheduling();
        return QVariant(QStringLiteral("made"));
    });
    ASSERT_TRUE(idle->setPriority(1));
    idle->start();
    EXPECT_EQ(idle->getAtCallersClass().toString(), QStringLiteral("made"));
    EXPECT_EQ(seen.policy, SCHED_OTHER);
    EXPECT_EQ(seen.nice, waiterNice);
}

TEST_F(BackgroundWorkerTest, DeferredTaskRunsLaterOnTheGuiThreadAndFinishesLaterStill)
{
    auto worker = std::make_shared<DeferredProbe>(record, [this](DeferredProbe &) {
        // Posted from inside construct: it runs before finished only if finished is posted too.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [seen = record] { seen->add(QStringLiteral("posted")); },
            Qt::QueuedConnection);
        return QVariant(7);
    });
    worker->start();
    // start, construct and this check share one thread, so the count cannot change between start
    // and here.
    EXPECT_EQ(record->constructs, 0) << "construct waits until the current event handler returns";

    ASSERT_TRUE(test::waitUntil([&] { return record->finishes == 1; }));
    EXPECT_EQ(record->constructThread, guiThread());
    EXPECT_EQ(record->finishedThread, guiThread());
    EXPECT_EQ(record->events,
              (std::vector<QString>{
                  QStringLiteral("construct"), QStringLiteral("posted"), QStringLiteral("finished")}));
    EXPECT_EQ(worker->get().toInt(), 7);

    // Running the event loop once would carry out a construct queued by this second start.
    worker->start();
    QCoreApplication::processEvents();
    EXPECT_EQ(record->constructs, 1) << "a second start does nothing";
}

// At its end the application drops the calls still queued; a deferred task whose run was among
// them must go with it rather than keep itself alive for good.
TEST_F(BackgroundWorkerTest, DeferredTaskWhoseRunIsDroppedUnrunIsReleased)
{
    std::weak_ptr<DeferredProbe> watcher;
    {
        auto worker = std::make_shared<DeferredProbe>(record, nullptr);
        watcher = worker;
        worker->start();
    }
    ASSERT_FALSE(watcher.expired()) << "the queued run holds the task";
    // Drops the queued calls without running them. Destroying the queued call also frees the
    // reference it held to the task, and that was the last one.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    EXPECT_TRUE(watcher.expired());
    EXPECT_EQ(record->constructs, 0);
    EXPECT_EQ(record->finishes, 0);
}

TEST_F(BackgroundWorkerTest, ThrowingConstructIsLoggedAndSkipsFinished)
{
    struct Case
    {
        const char *name;
        // Each case throws a different type, so the throw is wrapped in a callable. An int carries
        // no message, which is why the log is searched for "unknown" there.
        std::function<void()> failure;
        const char *logged;
    };
    const Case cases[] = {
        {"standard exception", [] { throw std::runtime_error("disk gone"); }, "disk gone"},
        {"anything else", [] { throw 7; }, "unknown"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto seen = std::make_shared<Record>();
        std::weak_ptr<ThreadProbe> watcher;
        test::LogCapture log;
        {
            auto worker = std::make_shared<ThreadProbe>(seen, [&c](ThreadProbe &) {
                c.failure();
                return QVariant(QStringLiteral("never"));
            });
            watcher = worker;
            // With a value set beforehand, get must come back with it after the failure; "never"
            // would show that the body went on past the throw.
            worker->setValue(QStringLiteral("before"));
            worker->start();
            EXPECT_EQ(worker->get().toString(), QStringLiteral("before"));
        }
        ASSERT_TRUE(test::waitUntil([&] { return watcher.expired(); }));
        EXPECT_EQ(seen->constructs, 1);
        EXPECT_EQ(seen->finishes, 0);
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
    }
}

} // namespace
} // namespace orvella
