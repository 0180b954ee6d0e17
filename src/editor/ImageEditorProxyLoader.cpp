#include "editor/ImageEditorProxyLoader.h"

#include "base/BackgroundWorker.h"
#include "editor/ImageEditor.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectImports.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace orvella {

namespace {

struct ImageEditorImagesLoaderGate
{
    QMutex mutex;
    ImageEditorProxyLoader::Gate gate;
};

ImageEditorImagesLoaderGate &imageEditorImagesLoaderGate()
{
    static ImageEditorImagesLoaderGate gate;
    return gate;
}

// Has the generator build the proxies of a record it still holds queued, on a thread of its own,
// then shows the record again on the GUI thread if the editor still shows it. Touches no widget.
// The hold, taken when the loader is made, keeps the project until the load is over.
class ImageEditorImagesProxyLoader final : public BackgroundWorker
{
public:
    ImageEditorImagesProxyLoader(std::shared_ptr<ImageData> image, ImageProject &project, ImageEditor *editor)
        : m_image(std::move(image))
        , m_hold(std::make_unique<ProjectImports::ImporterHold>(project))
        , m_editor(editor)
    {}

protected:
    QVariant construct() override
    {
        ImageEditorProxyLoader::Gate gate;
        {
            ImageEditorImagesLoaderGate &shared = imageEditorImagesLoaderGate();
            const QMutexLocker lock(&shared.mutex);
            gate = shared.gate;
        }
        if (gate)
            gate(*m_image);
        const bool loaded = m_hold->loadImageNow(*m_image);
        m_stillQueued = m_hold->isQueued(*m_image);
        m_hold.reset();
        return loaded;
    }
    void finished() override
    {
        // A record the generator still holds is shown by the generator when it is done with it.
        if (m_editor && !m_stillQueued)
            m_editor->checkSetImage(m_image);
    }

private:
    std::shared_ptr<ImageData> m_image;
    std::unique_ptr<ProjectImports::ImporterHold> m_hold; // given back once the load is over
    bool m_stillQueued = false;
    QPointer<ImageEditor> m_editor;
};

} // namespace

void ImageEditorProxyLoader::setGateForTests(Gate gate)
{
    ImageEditorImagesLoaderGate &shared = imageEditorImagesLoaderGate();
    const QMutexLocker lock(&shared.mutex);
    shared.gate = std::move(gate);
}

bool ImageEditorProxyLoader::isQueued(const ImageData *image, const ImageProject *project)
{
    if (!image || !project)
        return false;
    const PassiveImageImporter *importer = project->getRunningImageImporter();
    return importer && importer->contains(*image);
}

ImageEditorProxyLoader::ImageEditorProxyLoader(ImageEditor &editor)
    : m_editor(editor)
{}

void ImageEditorProxyLoader::follow(const std::shared_ptr<ImageData> &image)
{
    m_pending = false;
    if (!image)
        return;
    ImageProject *owner = image->getProject();
    const QMutexLocker lock(&image->getLock());
    if (isQueued(image.get(), owner)) {
        m_pending = true;
        std::make_shared<ImageEditorImagesProxyLoader>(image, *owner, &m_editor)->start();
    }
}

} // namespace orvella
