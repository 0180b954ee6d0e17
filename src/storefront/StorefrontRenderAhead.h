#pragma once

#include <QList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace orvella {

class ImageData;
struct StorefrontImageSizes;

// Renders the images of a storefront upload ahead of their uploads, several at once: at most
// `threads` renders run and at most inFlight images are being rendered or wait to be taken, which
// bounds the memory to that many images' sizes, and take hands them out strictly in the images'
// order.
//
// Threads: made, taken from and destroyed on the upload thread. Each render is a task of Qt's
// shared thread pool: Qt's own image conversions and fills, which split large work over that
// pool, then run in place on the task's thread instead of each waiting for the pool's other
// threads, and a render holds a pool thread for one image only, so other work's tasks wait at
// most that long. The renders must not throw. The destructor starts no more renders and waits
// for those running. The images (not owned by the renders but shared) are read only through the
// render.
class StorefrontRenderAhead
{
public:
    using Render = std::function<StorefrontImageSizes(ImageData &)>;

    StorefrontRenderAhead(QList<std::shared_ptr<ImageData>> images, Render render, int threads, int inFlight);
    ~StorefrontRenderAhead();
    StorefrontRenderAhead(const StorefrontRenderAhead &) = delete;
    StorefrontRenderAhead &operator=(const StorefrontRenderAhead &) = delete;

    // The rendering of the image at the index, waiting for it; each index is taken once, in order.
    StorefrontImageSizes take(qsizetype index);

private:
    // Starts the renders the bounds allow; under the mutex.
    void startRenders();
    void render(qsizetype index);

    const QList<std::shared_ptr<ImageData>> m_images;
    const Render m_render;
    const int m_threads;
    const qsizetype m_inFlight;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::optional<StorefrontImageSizes>> m_done; // guarded by m_mutex
    qsizetype m_next = 0;                                    // guarded by m_mutex
    qsizetype m_taken = 0;                                   // guarded by m_mutex
    int m_running = 0;                                       // guarded by m_mutex
    bool m_stopping = false;                                 // guarded by m_mutex
};

} // namespace orvella
