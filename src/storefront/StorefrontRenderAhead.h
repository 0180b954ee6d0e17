#pragma once

#include <QList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

namespace orvella {

class ImageData;
struct StorefrontImageSizes;

// Renders the images of a storefront upload ahead of their uploads, on several threads: at most
// inFlight images are being rendered or wait to be taken at once, which bounds the memory to that
// many images' sizes, and take hands them out strictly in the images' order.
//
// Threads: made, taken from and destroyed on the upload thread; the renders run on the helper
// threads it starts, which inherit its scheduling class, and must not throw. The destructor stops
// the helpers after the image each is rendering and waits for them. The images (not owned by the
// helpers but shared) are read only through the render.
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
    void renderNext();

    const QList<std::shared_ptr<ImageData>> m_images;
    const Render m_render;
    const qsizetype m_inFlight;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::optional<StorefrontImageSizes>> m_done; // guarded by m_mutex
    qsizetype m_next = 0;                                    // guarded by m_mutex
    qsizetype m_taken = 0;                                   // guarded by m_mutex
    bool m_stopping = false;                                 // guarded by m_mutex
    std::vector<std::unique_ptr<QThread>> m_threads;
};

} // namespace orvella
