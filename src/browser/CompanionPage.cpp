/*
 * Runs page loads and other posted tasks one at a time on a thread of its own and keeps the last
 * page read. Tasks pass from post through m_tasks to run; a task calling load fetches outside the
 * lock, then swaps address and page in together. m_mutex guards the queue, both flags, the address
 * and the page, so readers on other threads get copies of a matching state.
 */
#include "browser/CompanionPage.h"

#include "base/UiUtils.h"
#include "base/net/URLConnector.h"

#include <QCoreApplication>

#include <chrono>

namespace orvella {

// m_thread is declared last in the class, so the mutex, queue and flags that run() touches at once
// are built before the thread starts.
CompanionPage::CompanionPage(ReadPerformed readPerformed)
    : m_readPerformed(std::move(readPerformed))
    , m_page(HtmlPage::parse(QByteArray()))
    , m_thread([this] { run(); })
{
}

CompanionPage::~CompanionPage()
{
    stop();
}

void CompanionPage::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    // A second call, such as the destructor's after an explicit stop, ends here because the thread
    // is already joined.
    if (!m_thread.joinable())
        return;
    // The task under way may wait for the GUI thread (a page action's question, an import's
    // writing): joining from there serves those hand-offs until the task has ended.
    if (UiUtils::isGuiThread()) {
        std::unique_lock lock(m_mutex);
        while (!m_finished) {
            // Handlers run by processEvents may call page(), address() or post(), which take this
            // non-recursive mutex, so it must be free meanwhile.
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            lock.lock();
            m_ended.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_finished; });
        }
    }
    m_thread.join();
}

void CompanionPage::post(std::function<void()> task)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
}

void CompanionPage::run()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // Tested before the queue is read, so stopping wins over waiting tasks.
            if (m_stopping) {
                m_finished = true;
                m_ended.notify_all();
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs unlocked, since load takes the mutex itself.
        task();
    }
}

IoStatus CompanionPage::load(const QUrl &address)
{
    {
        const std::lock_guard lock(m_mutex);
        // A match returns success without calling m_readPerformed, and m_address keeps its earlier
        // fragment.
        if (m_address.adjusted(QUrl::RemoveFragment) == address.adjusted(QUrl::RemoveFragment))
            return IoStatus::success();
    }
    URLConnector connector;
    connector.setUrl(address.toString(QUrl::FullyEncoded));
    connector.setTimeouts(URLConnector::Timeouts::transfer());
    const IoStatus fetched = connector.connect();
    if (!fetched)
        return fetched;
    HtmlPage page = HtmlPage::parse(connector.getReplyBody());
    {
        const std::lock_guard lock(m_mutex);
        m_address = address;
        m_page = std::move(page);
    }
    m_readPerformed(address);
    return IoStatus::success();
}

HtmlPage CompanionPage::page() const
{
    const std::lock_guard lock(m_mutex);
    return m_page;
}

QUrl CompanionPage::address() const
{
    const std::lock_guard lock(m_mutex);
    return m_address;
}

} // namespace orvella
