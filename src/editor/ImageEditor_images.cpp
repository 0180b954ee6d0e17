#include "editor/ImageEditor.h"

#include "image/ImageData.h"
#include "project/ImageProject.h"

namespace orvella {

class ImageEditor::GroupListListener : public ImageProject::ImageGroupListChanged
{
public:
    void imageGroupListChanged(ImageProject &) override {}
};

void ImageEditor::setProject(ImageProject *project)
{
    m_project = project;
    if (m_image && m_image->getProject() != project)
        m_image.reset();
}

void ImageEditor::setImageList(const ImageList &images)
{
    m_imageList = images;
}

void ImageEditor::setImageData(const ImagePtr &image)
{
    m_image = image;
}

void ImageEditor::checkSetImage(const ImagePtr &image)
{
    if (image && image == m_image)
        setImageData(image);
}

void ImageEditor::startProxyLoader(const ImagePtr &) {}

} // namespace orvella
