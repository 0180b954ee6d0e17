/*
 * Holds a closed flag that worker threads await on a condition variable and the GUI thread in a
 * local event loop.
 */
#include "framework/CloseSynchronizer.h"

#include "base/UiUtils.h"

#include <QEventLoop>

namespace orvella {

void CloseSynchronizer::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_isClosed = true;
        // The quit is queued because a registered waiter may not have entered exec yet, and a
        // direct quit would then be lost.
        for (QEventLoop *loop : m_loops)
            QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
    }
    m_closed.notify_all();
}

bool CloseSynchronizer::isClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_isClosed;
}

void CloseSynchronizer::waitForClose()
{
    std::unique_lock lock(m_mutex);
    if (!UiUtils::isGuiThread()) {
        m_closed.wait(lock, [this] { return m_isClosed; });
        return;
    }
    if (m_isClosed)
        return;
    QEventLoop loop;
    m_loops.push_back(&loop);
    lock.unlock();
    loop.exec();
    lock.lock();
    std::erase(m_loops, &loop);
}

} // namespace orvella
