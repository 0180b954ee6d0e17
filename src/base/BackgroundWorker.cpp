#include "base/BackgroundWorker.h"

#include "base/Console.h"
#include "base/BackgroundRuns.h"
#include "base/ThreadScheduling.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <exception>

namespace orvella {

namespace {

// Qt cannot wake a waiting thread when its interruption is requested, so get looks at the
// request this often.
constexpr std::chrono::milliseconds kWorkerInterruptionCheck(50);

void logFailure(const char *what)
{
    Console::log(QStringLiteral(" EXCEPTION IN BACKGROUND TASK ") + QString::fromUtf8(what));
}

} // namespace

BackgroundWorker::BackgroundWorker() = default;

BackgroundWorker::~BackgroundWorker()
{
    if (!m_thread)
        return;
    if (m_thread.get() == QThread::currentThread()) {
        // Only when the application went before the run could hand the task to the GUI thread,
        // at the end of the process: the thread ends with this call and cannot wait for itself,
        // so its object is left to the process.
        static_cast<void>(m_thread.release());
        return;
    }
    m_thread->wait();
}

void BackgroundWorker::start()
{
    std::shared_ptr<BackgroundWorker> self = weak_from_this().lock();
    Q_ASSERT_X(self, "BackgroundWorker::start", "a task is made with std::make_shared");
    if (!self) {
        Console::log(QStringLiteral(" BACKGROUND TASK NOT STARTED: IT IS NOT SHARED"));
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        if (m_started || !m_running)
            return;
        m_started = true;
        m_keepAlive = std::move(self);
    }
    launch();
}

QVariant BackgroundWorker::get()
{
    QThread *caller = QThread::currentThread();
    std::unique_lock lock(m_mutex);
    while (m_started && m_running) {
        if (caller->isInterruptionRequested())
            return QVariant();
        m_ended.wait_for(lock, kWorkerInterruptionCheck);
    }
    return m_value;
}

QVariant BackgroundWorker::getValue() const
{
    const std::lock_guard lock(m_mutex);
    return m_value;
}

void BackgroundWorker::setValue(const QVariant &value)
{
    const std::lock_guard lock(m_mutex);
    m_value = value;
}

void BackgroundWorker::interrupt()
{
    {
        const std::lock_guard lock(m_mutex);
        m_interrupted = true;
        if (m_thread)
            m_thread->requestInterruption();
        m_running = false;
    }
    m_ended.notify_all();
}

bool BackgroundWorker::setPriority(int priority)
{
    if (priority < ThreadScheduling::SLOWEST || priority > ThreadScheduling::FASTEST) {
        Console::log(QStringLiteral(" THREAD PRIORITY OUT OF RANGE %1").arg(priority));
        return false;
    }
    const std::lock_guard lock(m_mutex);
    m_priority = priority;
    if (m_threadId != 0)
        ThreadScheduling::applyToThread(m_threadId, priority);
    return true;
}

std::optional<int> BackgroundWorker::priority() const
{
    const std::lock_guard lock(m_mutex);
    return m_priority;
}

void BackgroundWorker::finished() {}

bool BackgroundWorker::isInterrupted() const
{
    return m_interrupted;
}

void BackgroundWorker::launch()
{
    const std::lock_guard lock(m_mutex);
    BackgroundRuns::began();
    m_thread.reset(QThread::create([this] {
        {
            const std::lock_guard scheduling(m_mutex);
            m_threadId = ThreadScheduling::currentThreadId();
            if (m_priority)
                ThreadScheduling::applyToThread(m_threadId, *m_priority);
        }
        run();
    }));
    m_thread->start();
}

void BackgroundWorker::abandonRun()
{
    std::shared_ptr<BackgroundWorker> self;
    {
        const std::lock_guard lock(m_mutex);
        m_running = false;
        self = std::move(m_keepAlive);
    }
    m_ended.notify_all();
}

void BackgroundWorker::run()
{
    bool returned = false;
    try {
        setValue(construct());
        returned = true;
    } catch (const std::exception &error) {
        logFailure(error.what());
    } catch (...) {
        logFailure("of an unknown kind");
    }

    std::shared_ptr<BackgroundWorker> self;
    bool ownThread = false;
    {
        const std::lock_guard lock(m_mutex);
        m_running = false;
        // The system may give the id to another thread once this one ends.
        m_threadId = 0;
        ownThread = m_thread != nullptr;
        self = std::move(m_keepAlive);
    }
    m_ended.notify_all();
    // The posted call takes over the run's reference and drops it itself, so the task is released
    // on the GUI thread and never on its own: the call object may be deleted on either thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = std::move(self), returned]() mutable {
            if (returned)
                self->finished();
            self.reset();
        },
        Qt::QueuedConnection);
    if (ownThread)
        BackgroundRuns::ended();
}

} // namespace orvella
