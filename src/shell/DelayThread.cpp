#include "shell/DelayThread.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace orvella {

namespace {

// The wait looks at the flag at least this often, for callers that set it without destroy.
constexpr qint64 kDelayThreadPollMs = 300;

} // namespace

DelayThread::DelayThread(MyBoolean done, qint64 delayMs, MethodObject action, QVariant tag)
    : m_delayMs(delayMs)
    , m_action(std::move(action))
    , m_done(done ? std::move(done) : std::make_shared<std::atomic<bool>>(false))
    , m_tag(std::move(tag))
{
    m_started.start();
}

DelayThread::~DelayThread()
{
    destroy();
}

void DelayThread::setEventThread(QObject *context)
{
    m_context = context;
}

void DelayThread::restart()
{
    {
        const std::lock_guard lock(m_mutex);
        m_started.restart();
    }
    m_wake.notify_all();
}

void DelayThread::start()
{
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("DelayThread"));
    m_thread->start();
}

void DelayThread::destroy()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done->store(true);
    }
    m_wake.notify_all();
    if (m_thread && m_thread.get() != QThread::currentThread())
        m_thread->wait();
}

bool DelayThread::isFinished() const
{
    return m_thread && m_thread->isFinished();
}

void DelayThread::run()
{
    {
        std::unique_lock lock(m_mutex);
        while (!m_done->load()) {
            const qint64 left = m_delayMs - m_started.elapsed();
            if (left <= 0)
                break;
            m_wake.wait_for(lock, std::chrono::milliseconds(std::min(left, kDelayThreadPollMs)));
        }
        if (m_done->load())
            return;
    }
    if (m_context && m_action)
        QMetaObject::invokeMethod(m_context, m_action, Qt::QueuedConnection);
    else if (m_action)
        m_action();
    m_done->store(true);
}

} // namespace orvella
