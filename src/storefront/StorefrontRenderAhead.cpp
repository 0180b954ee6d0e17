#include "storefront/StorefrontRenderAhead.h"

#include "storefront/StorefrontImageSizes.h"

#include <QThread>

#include <algorithm>
#include <utility>

namespace orvella {

StorefrontRenderAhead::StorefrontRenderAhead(QList<std::shared_ptr<ImageData>> images,
                                             Render render,
                                             int threads,
                                             int inFlight)
    : m_images(std::move(images))
    , m_render(std::move(render))
    , m_inFlight(std::max(1, inFlight))
    , m_done(size_t(m_images.size()))
{
    const int helpers = int(std::min<qsizetype>(std::max(1, threads), m_images.size()));
    for (int i = 0; i < helpers; ++i) {
        m_threads.emplace_back(QThread::create([this] { renderNext(); }));
        m_threads.back()->start();
    }
}

StorefrontRenderAhead::~StorefrontRenderAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (const std::unique_ptr<QThread> &thread : m_threads)
        thread->wait();
}

StorefrontImageSizes StorefrontRenderAhead::take(qsizetype index)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_done[size_t(index)].has_value(); });
    StorefrontImageSizes sizes = std::move(*m_done[size_t(index)]);
    m_done[size_t(index)].reset();
    m_taken = index + 1;
    lock.unlock();
    m_changed.notify_all();
    return sizes;
}

void StorefrontRenderAhead::renderNext()
{
    for (;;) {
        qsizetype index = 0;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] {
                return m_stopping || m_next >= m_images.size() || m_next < m_taken + m_inFlight;
            });
            if (m_stopping || m_next >= m_images.size())
                return;
            index = m_next++;
        }
        StorefrontImageSizes sizes = m_render(*m_images[index]);
        {
            const std::lock_guard lock(m_mutex);
            m_done[size_t(index)] = std::move(sizes);
        }
        m_changed.notify_all();
    }
}

} // namespace orvella
