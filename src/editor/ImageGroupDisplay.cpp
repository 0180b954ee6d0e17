#include "editor/ImageGroupDisplay.h"

#include <QCheckBox>

namespace orvella {

ImageGroupDisplay::ImageGroupDisplay(ImageEditor *editor)
    : m_editor(editor)
{}

ImageGroupDisplay::~ImageGroupDisplay() = default;

void ImageGroupDisplay::setProject(ImageProject *project)
{
    m_project = project;
}

void ImageGroupDisplay::setImage(const std::shared_ptr<ImageData> &image)
{
    m_image = image;
}

void ImageGroupDisplay::updateGroupList() {}

void ImageGroupDisplay::initGroupList() {}

void ImageGroupDisplay::itemStateChanged(QCheckBox *, bool) {}

} // namespace orvella
