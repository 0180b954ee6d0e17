#include "editor/ImageEditor.h"

#include "base/AppState.h"
#include "base/BackgroundWorker.h"
#include "base/UiUtils.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageGroupDisplay.h"
#include "editor/ImageNavigation.h"
#include "editor/ImageOrderThumbView.h"
#include "framework/MessageParent.h"
#include "framework/WidgetUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lab/ProductGroup.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectImports.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QScrollArea>
#include <QToolBar>

#include <algorithm>

namespace orvella {

namespace {

struct ImageEditorImagesLoaderGate
{
    QMutex mutex;
    ImageEditor::ProxyLoaderGate gate;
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
        ImageEditor::ProxyLoaderGate gate;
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

// Told on the thread that changed the project's groups; the group selector follows on the GUI thread.
class ImageEditor::GroupListListener : public ImageProject::ImageGroupListChanged
{
public:
    explicit GroupListListener(ImageEditor *editor)
        : m_editor(editor)
    {}

    void imageGroupListChanged(ImageProject &) override
    {
        const QPointer<ImageEditor> editor = m_editor;
        UiUtils::invokeLater([editor] {
            if (editor)
                editor->groupListChanged();
        });
    }

private:
    QPointer<ImageEditor> m_editor;
};

ImageEditor::~ImageEditor()
{
    if (m_project && m_groupListListener)
        m_project->removeListener(m_groupListListener.get());
}

void ImageEditor::setProxyLoaderGateForTests(ProxyLoaderGate gate)
{
    ImageEditorImagesLoaderGate &shared = imageEditorImagesLoaderGate();
    const QMutexLocker lock(&shared.mutex);
    shared.gate = std::move(gate);
}

void ImageEditor::setProject(ImageProject *project)
{
    if (m_project && m_groupListListener)
        m_project->removeListener(m_groupListListener.get());
    m_project = project;
    // A view without ordering panels binds its groups only.
    if (m_orderDisplay) {
        m_orderDisplay->setProjectAndProductGroup(project, ProductGroup::getAllProductsGroup());
        setupLabProductComboBox();
    }
    m_groupDisplay->setProject(project);
    if (!project) {
        // The lists were the project's.
        m_imageList.clear();
        m_imageNav->setImageList({});
        setImageData(nullptr);
        return;
    }
    if (!m_groupListListener)
        m_groupListListener = std::make_unique<GroupListListener>(this);
    project->addListener(m_groupListListener.get());
}

void ImageEditor::groupListChanged()
{
    m_groupDisplay->setProject(m_project);
    if (m_image)
        m_groupDisplay->setImage(m_image);
}

void ImageEditor::setImageList(const ImageList &images)
{
    if (images == m_imageNav->getImageList())
        return;
    m_imageList = images;
    m_imageNav->setImageList(images);
    if (!images.empty()) {
        enableEntireComponent(this, true);
        const int last = int(images.size()) - 1;
        const int index = m_pendingIndex < 0 ? 0 : std::clamp(m_pendingIndex, 0, last);
        m_pendingIndex = -1;
        m_imagePane->setDisplayEnabled(true);
        setImageData(images[std::size_t(index)]);
    } else {
        m_imagePane->setDisplayEnabled(false);
        enableEntireComponent(this, false);
        if (m_orderDisplay)
            WidgetUtils::enableEntireComponent(m_orderDisplay, false);
        m_imagePane->repaint();
    }
}

void ImageEditor::setImageData(const ImagePtr &image)
{
    if (m_mainWindow)
        m_mainWindow->setCursor(Qt::WaitCursor);
    m_imagePane->removeCropper();
    takeImage(image);
    ImageProject *project = m_project ? m_project : (image ? image->getProject() : nullptr);

    m_orderDisplay->setImageData(image);
    m_groupDisplay->setImage(image);
    m_imageNav->setImageData(image);

    const bool thumbnailFailureTold = m_thumbView && m_thumbView->getImage() == image
                                      && m_thumbView->isThumbnailFailureTold();
    if (QWidget *old = m_thumbScroll->takeWidget())
        delete old;
    m_thumbView = nullptr;
    if (image) {
        m_thumbView = new ImageOrderThumbView(this, image, project);
        m_thumbView->setThumbnailFailureTold(thumbnailFailureTold);
        m_thumbView->orderChanged(m_orderDisplay->getOrder());
        m_thumbScroll->setWidget(m_thumbView);
        m_thumbScroll->updateGeometry();
    }

    m_currentCropSet.reset();
    m_imagePane->removeCropSetCropper();
    updateImageServices();
    updateCropSetList();
    m_imagePane->update();
    // A record still queued gets its masks from the generator; until then the masks wait.
    if (m_cropsPanel)
        m_cropsPanel->setEnabled(!m_proxyPending);

    if (image) {
        enableCropTiltButtons(!image->isCompositeImage());
        m_externalEditorButton->setEnabled(!image->isCompositeImage());
    }

    m_toolBar->updateGeometry();
    m_toolBar->update();
    if (m_mainWindow)
        m_mainWindow->unsetCursor();
}

void ImageEditor::takeImage(const ImagePtr &image)
{
    ImageProject *project = m_project ? m_project : (image ? image->getProject() : nullptr);
    if (image) {
        const ImageList &barList = m_imageNav->getImageList();
        if (project && std::find(barList.begin(), barList.end(), image) == barList.end())
            m_imageNav->setImageList(project->getList());
        if (testAttribute(Qt::WA_ForceDisabled)) {
            m_imagePane->setDisplayEnabled(true);
            enableEntireComponent(this, true);
        }
    }

    m_image = image;
    // The service rules of the documents ask which image the main window's editor shows.
    if (m_roles.edited && windowForMessages(m_roles.messages))
        AppState::setEditorImage(image);
    m_proxyPending = false;
    if (image) {
        ImageProject *owner = image->getProject();
        const QMutexLocker lock(&image->getLock());
        PassiveImageImporter *importer = owner ? owner->imports().getRunningImageImporter() : nullptr;
        if (importer && importer->contains(*image)) {
            m_proxyPending = true;
            startProxyLoader(image, *owner);
        }
    }
}

void ImageEditor::checkSetImage(const ImagePtr &image)
{
    if (!image || image != m_image)
        return;
    setImageData(image);
    m_myPanel->update();
}

void ImageEditor::startProxyLoader(const ImagePtr &image, ImageProject &project)
{
    std::make_shared<ImageEditorImagesProxyLoader>(image, project, this)->start();
}

} // namespace orvella
