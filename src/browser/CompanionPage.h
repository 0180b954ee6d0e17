#pragma once

#include "base/IoResult.h"
#include "base/net/HtmlPage.h"

#include <QUrl>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orvella {

// The service page panel's reader of the pages it shows: every address is fetched again here and
// read into an HtmlPage, so the page's hidden fields and the page actions do without the visible
// view. One page-loading thread runs the panel's tasks in the order posted; load belongs on it.
//
// post: any thread. The page and address: any thread, under the lock.
class CompanionPage
{
public:
    // Runs on the page-loading thread once each page has been read.
    using ReadPerformed = std::function<void(const QUrl &address)>;

    explicit CompanionPage(ReadPerformed readPerformed);
    // Waits for the running task; tasks not begun are dropped.
    ~CompanionPage();
    // Drops the waiting loads and returns once the one under way has ended; nothing loads after.
    // Not on the page-loading thread.
    void stop();
    CompanionPage(const CompanionPage &) = delete;
    CompanionPage &operator=(const CompanionPage &) = delete;

    void post(std::function<void()> task);

    // Page-loading thread: fetches and reads the address, then readPerformed. The address shown
    // already, a fragment aside, is not read again. A failed fetch keeps the page shown.
    IoStatus load(const QUrl &address);

    HtmlPage page() const;
    QUrl address() const;

private:
    void run();

    ReadPerformed m_readPerformed;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    bool m_finished = false; // the page-loading thread has left its loop
    QUrl m_address;
    HtmlPage m_page;
    std::thread m_thread;
};

} // namespace orvella
