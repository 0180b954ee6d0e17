#include "browser/CompanionPage.h"

#include "base/net/URLConnector.h"

namespace orvella {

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
    if (m_thread.joinable())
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
            if (m_stopping)
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

IoStatus CompanionPage::load(const QUrl &address)
{
    {
        const std::lock_guard lock(m_mutex);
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
