#include "editor/ImageEditor.h"

#include "project/ImageProject.h"
#include "project/PassiveImageImporter.h"
#include "base/BackgroundWorker.h"
#include "image/ImageData.h"

#include <QPointer>

namespace orvella {

namespace {

// Processes a still queued record on a thread of its own, then refreshes the editor.
class LoadNow final : public BackgroundWorker
{
public:
    LoadNow(std::shared_ptr<ImageData> image, ImageEditor *editor)
        : m_image(std::move(image))
        , m_editor(editor)
    {}

protected:
    QVariant construct() override
    {
        ImageProject *project = m_image->getProject();
        return project && project->loadImageNow(*m_image);
    }
    void finished() override
    {
        if (m_editor && m_editor->getImageData() == m_image)
            m_editor->update();
    }

private:
    std::shared_ptr<ImageData> m_image;
    QPointer<ImageEditor> m_editor;
};

} // namespace

ImageEditor::ImageEditor(QWidget *parent)
    : QWidget(parent)
{}

ImageEditor::~ImageEditor() = default;

void ImageEditor::setProject(ImageProject *project)
{
    m_project = project;
    if (m_image && m_image->getProject() != project) {
        m_image.reset();
        update();
    }
}

void ImageEditor::setImageList(const std::vector<std::shared_ptr<ImageData>> &images, ImageProject *project)
{
    m_imageList = images;
    m_project = project;
}

void ImageEditor::setImageData(const std::shared_ptr<ImageData> &image)
{
    m_image = image;
    ImageProject *project = image ? image->getProject() : nullptr;
    PassiveImageImporter *importer = project ? project->getRunningImageImporter() : nullptr;
    if (importer && importer->contains(*image)) {
        std::make_shared<LoadNow>(image, this)->start();
        return;
    }
    update();
}

} // namespace orvella
