#pragma once

#include <functional>
#include <memory>

namespace orvella {

class ImageData;
class ImageEditor;
class ImageProject;

// The proxy of an image the running generator still holds queued: while the editor shows such an
// image, a worker has the generator build its proxies at once, and the editor shows the image
// again once the generator let go of it (a record the generator still holds is shown by the
// generator). The editor owns the loader.
//
// Threads: follow and isPending on the GUI thread; the load runs on a worker of its own that
// touches no widget and comes back queued. The test gate is guarded by a mutex.
class ImageEditorProxyLoader
{
public:
    // For tests: runs on the loader's thread before each proxy is built; it may block to hold it.
    using Gate = std::function<void(const ImageData &)>;
    static void setGateForTests(Gate gate);

    // Whether the image waits in the project's running generator, which then makes its masks.
    static bool isQueued(const ImageData *image, const ImageProject *project);

    explicit ImageEditorProxyLoader(ImageEditor &editor);

    // The editor shows the image (or none): a load starts while the generator holds it queued.
    void follow(const std::shared_ptr<ImageData> &image);
    // While the generator still holds the shown image queued: its proxy is being built by the
    // loader, and its masks come from the generator, not from this thread.
    bool isPending() const { return m_pending; }

private:
    ImageEditor &m_editor;
    bool m_pending = false;
};

} // namespace orvella
