#include "editor/ImageEditor.h"
#include "editor/ImageEditorCropTilt.h"
#include "editor/ImageEditorCropType.h"
#include "editor/ImageEditorProxyLoader.h"
#include "editor/ImageEditorTones.h"
#include "editor/ImageEditorToolBar.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "editor/CropSetSave.h"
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
#include "project/ProjectImports.h"

#include <QPointer>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace orvella {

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
            if (!editor)
                return;
            editor->m_groupDisplay->setProject(editor->m_project);
            if (editor->m_image)
                editor->m_groupDisplay->setImage(editor->m_image);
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
        m_groupListListener = std::make_shared<GroupListListener>(this);
    project->addListener(m_groupListListener.get());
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
    // A view that lays itself out has no ordering panels: it takes the image here and then shows
    // it its own way.
    const bool ownLayout = !m_orderDisplay;
    if (!ownLayout) {
        if (m_mainWindow)
            m_mainWindow->setCursor(Qt::WaitCursor);
        m_imagePane->removeCropper();
    }

    // The first steps, which every view shares: the navigation bar takes the project's list when
    // the image is not in it, a disabled view is switched on, the image becomes the current one
    // and, while the generator still holds it queued, a worker loads its proxy.
    if (image) {
        ImageProject *owner = m_project ? m_project : image->getProject();
        const ImageList &barList = m_imageNav->getImageList();
        if (owner && std::find(barList.begin(), barList.end(), image) == barList.end())
            m_imageNav->setImageList(owner->getList());
        if (testAttribute(Qt::WA_ForceDisabled)) {
            m_imagePane->setDisplayEnabled(true);
            enableEntireComponent(this, true);
        }
    }
    m_image = image;
    // The service rules of the documents ask which image the main window's editor shows.
    if (m_roles.edited && windowForMessages(m_roles.messages))
        AppState::setEditorImage(image);
    m_imagePane->proxyLoader().follow(image);
    if (ownLayout)
        return;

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
        m_cropsPanel->setEnabled(!m_imagePane->proxyLoader().isPending());

    if (image) {
        m_cropTilt->enable(!image->isCompositeImage());
        m_toolControls->externalEditorButton()->setEnabled(!image->isCompositeImage());
    }

    m_toolBar->updateGeometry();
    m_toolBar->update();
    if (m_mainWindow)
        m_mainWindow->unsetCursor();
}

void ImageEditor::checkSetImage(const ImagePtr &image)
{
    if (!image || image != m_image)
        return;
    setImageData(image);
    m_myPanel->update();
}

} // namespace orvella
