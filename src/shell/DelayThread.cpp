#include "shell/DelayThread.h"

#include "base/OrderedHandoff.h"
#include "base/WaitClock.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace orvella {

namespace {

// The wait looks at the flag at least this often, for callers that set it without destroy.
constexpr qint64 kDelayThreadPollMs = 300;

WaitClock &delayThreadRealClock()
{
    static WaitClock clock;
    return clock;
}

} // namespace

DelayThread::DelayThread(MyBoolean done, qint64 delayMs, MethodObject action, QVariant tag)
    : m_clock(&delayThreadRealClock())
    , m_startedAt(m_clock->now())
    , m_delayMs(delayMs)
    , m_action(std::move(action))
    , m_done(done ? std::move(done) : std::make_shared<std::atomic<bool>>(false))
    , m_tag(std::move(tag))
{}

DelayThread::~DelayThread()
{
    destroy();
}

void DelayThread::setEventThread(QObject *context)
{
    m_context = context;
}

void DelayThread::setClock(WaitClock *clock)
{
    m_clock = clock;
    m_startedAt = m_clock->now();
}

void DelayThread::restart()
{
    if (isFinished())
        return;
    m_startedAt = m_clock->now();
    m_clock->wake();
}

void DelayThread::start()
{
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("DelayThread"));
    m_clock->threadStarting();
    m_thread->start();
}

void DelayThread::destroy()
{
    m_done->store(true);
    // A finished delay no longer waits on its clock, which may be gone by now.
    if (!m_thread || isFinished())
        return;
    m_clock->wake();
    if (m_thread.get() != QThread::currentThread())
        m_thread->wait();
}

bool DelayThread::isFinished() const
{
    return m_thread && m_thread->isFinished();
}

qint64 DelayThread::dueAt(qint64 startedAt) const
{
    // A real clock's start lies up to a millisecond before its count: one more keeps the delay
    // at least as long as asked.
    return startedAt + m_delayMs + (m_clock->isManual() ? 0 : 1);
}

bool DelayThread::delayPassed() const
{
    return m_clock->now() >= dueAt(m_startedAt.load());
}

void DelayThread::run()
{
    struct Ended
    {
        WaitClock *clock;
        ~Ended() { clock->threadEnded(); }
    } ended{m_clock};

    while (!m_done->load() && !delayPassed()) {
        const qint64 startedAt = m_startedAt.load();
        const qint64 deadline = std::min(dueAt(startedAt), m_clock->now() + kDelayThreadPollMs);
        m_clock->waitUntil(deadline, [this, startedAt] {
            return m_done->load() || m_startedAt.load() != startedAt;
        });
    }
    if (m_done->load())
        return;
    if (m_context && m_action)
        OrderedHandoff::post(m_context, m_action);
    else if (m_action)
        m_action();
    m_done->store(true);
}

} // namespace orvella
