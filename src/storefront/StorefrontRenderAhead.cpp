/*
 * Moves a window of renders over the image list. Constructor, take and each finished render call
 * startRenders, which fills the free places; a finished render puts its sizes in the slot of its
 * index, where take waits for them. One mutex guards the slots and counters, one condition reports
 * every finish.
 */
#include "storefront/StorefrontRenderAhead.h"

#include "storefront/StorefrontImageSizes.h"

#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace orvella {

StorefrontRenderAhead::StorefrontRenderAhead(QList<std::shared_ptr<ImageData>> images,
                                             Render render,
                                             int threads,
                                             int inFlight)
    : m_images(std::move(images))
    , m_render(std::move(render))
    , m_threads(std::max(1, threads))
    , m_inFlight(std::max(1, inFlight))
    , m_done(size_t(m_images.size()))
{
    const std::lock_guard lock(m_mutex);
    startRenders();
}

StorefrontRenderAhead::~StorefrontRenderAhead()
{
    std::unique_lock lock(m_mutex);
    m_stopping = true;
    // The tasks hold a bare this, so the object must outlive them.
    m_changed.wait(lock, [&] { return m_running == 0; });
}

StorefrontImageSizes StorefrontRenderAhead::take(qsizetype index)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_done[size_t(index)].has_value(); });
    StorefrontImageSizes sizes = std::move(*m_done[size_t(index)]);
    m_done[size_t(index)].reset();
    m_taken = index + 1;
    startRenders();
    return sizes;
}

void StorefrontRenderAhead::startRenders()
{
    // With inFlight 3, images 0 to 2 may start; taking image 0 lets image 3 in.
    while (!m_stopping && m_running < m_threads && m_next < m_images.size()
           && m_next < m_taken + m_inFlight) {
        const qsizetype index = m_next++;
        ++m_running;
        QThreadPool::globalInstance()->start([this, index] { render(index); });
    }
}

void StorefrontRenderAhead::render(qsizetype index)
{
    // Runs outside the mutex, so that renders overlap and take is not held up.
    StorefrontImageSizes sizes = m_render(*m_images[index]);
    const std::lock_guard lock(m_mutex);
    m_done[size_t(index)] = std::move(sizes);
    // Lowered before startRenders, which can then reuse this thread's place.
    --m_running;
    startRenders();
    // Told under the mutex: once the count is 0 the destructor may end the object.
    m_changed.notify_all();
}

} // namespace orvella
