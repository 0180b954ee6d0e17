/*
 * Runs the show's clock on its own thread: it renders the first spread, then sleeps for an
 * interval or until a step or stop is asked for. Requests are queued under the wait lock, while
 * the index and rendering are guarded by the step lock. Ending goes through the stop flag, and the
 * destructor joins the thread.
 */
#include "albumbuilder/AlbumSlideShow.h"

#include "base/OrderedHandoff.h"

#include <QThread>

#include <chrono>

namespace orvella {

AlbumSlideShow::SlideShowThread::SlideShowThread(AlbumSlideShow &show)
    : m_show(show)
{}

AlbumSlideShow::SlideShowThread::~SlideShowThread()
{
    {
        // Setting the flag under the wait lock keeps it from falling between the loop's test and
        // its sleep, where the wake-up would be lost and the join would last a whole interval.
        const std::lock_guard<std::mutex> waiting(m_waitLock);
        m_stopped.store(true);
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void AlbumSlideShow::SlideShowThread::start()
{
    m_thread = std::thread([this] { run(); });
}

int AlbumSlideShow::SlideShowThread::currentIndex() const
{
    const std::lock_guard<std::mutex> stepping(m_stepLock);
    return m_index;
}

void AlbumSlideShow::SlideShowThread::nextImage()
{
    ask(Step::Forward);
}

void AlbumSlideShow::SlideShowThread::previousImage()
{
    ask(Step::Back);
}

void AlbumSlideShow::SlideShowThread::ask(Step step)
{
    {
        const std::lock_guard<std::mutex> waiting(m_waitLock);
        m_asked.push_back(step);
    }
    m_wake.notify_all();
}

void AlbumSlideShow::SlideShowThread::stopShow()
{
    {
        const std::lock_guard<std::mutex> waiting(m_waitLock);
        m_stopped.store(true);
    }
    m_wake.notify_all();
    // The window closes on the GUI thread, whoever ends the show; it deletes itself and this.
    if (QThread::currentThread() == m_show.thread())
        m_show.close();
    else
        OrderedHandoff::post(&m_show, [show = &m_show] { show->close(); });
}

void AlbumSlideShow::SlideShowThread::run()
{
    {
        const std::lock_guard<std::mutex> stepping(m_stepLock);
        if (!m_show.m_prepared.empty())
            m_show.setImage(0);
    }
    std::unique_lock<std::mutex> waiting(m_waitLock);
    while (!m_stopped.load()) {
        // A step asked for ends the wait; after it a whole interval starts again.
        const auto interval = std::chrono::milliseconds(m_show.m_interval.load());
        const bool woken
            = m_wake.wait_for(waiting, interval, [this] { return m_stopped.load() || !m_asked.empty(); });
        if (m_stopped.load())
            break;
        if (woken) {
            const Step asked = m_asked.front();
            m_asked.erase(m_asked.begin());
            // Must be released first: a step past the end calls stopShow, which takes this same
            // non-recursive lock.
            waiting.unlock();
            step(asked);
            waiting.lock();
        } else if (!m_paused.load()) {
            waiting.unlock();
            step(Step::Forward);
            waiting.lock();
        }
    }
}

void AlbumSlideShow::SlideShowThread::step(Step step)
{
    const std::lock_guard<std::mutex> stepping(m_stepLock);
    if (m_stopped.load())
        return;
    if (step == Step::Back) {
        if (m_index > 0)
            m_show.setImage(--m_index);
        return;
    }
    // With 5 spreads, a step from index 4 makes it 5 and ends the show.
    if (++m_index < int(m_show.m_prepared.size()))
        m_show.setImage(m_index);
    else
        stopShow();
}

} // namespace orvella
