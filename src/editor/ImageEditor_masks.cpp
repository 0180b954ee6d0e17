#include "editor/ImageEditor.h"

#include "image/CropSet.h"

namespace orvella {

void ImageEditor::updateCropSetList() {}

void ImageEditor::updateCropSetList(int) {}

void ImageEditor::setCurrentCropSet(int) {}

void ImageEditor::setCurrentCropSet(const std::shared_ptr<CropSet> &crop)
{
    if (crop)
        m_currentCropSet = crop;
}

QList<std::shared_ptr<CropSet>> ImageEditor::getCropListNoComposites() const
{
    return {};
}

void ImageEditor::addCropSet() {}

void ImageEditor::addCropSet(const std::shared_ptr<ImageSize> &) {}

void ImageEditor::removeCropSet(int) {}

void ImageEditor::orientationPressed(int) {}

void ImageEditor::setCropTypeButtons() {}

int ImageEditor::getCurrentCropType() const
{
    return -1;
}

int ImageEditor::getMaskType() const
{
    return -1;
}

void ImageEditor::setDefaultCropType() {}

void ImageEditor::setBlackAndWhite(bool) {}

void ImageEditor::setSepia(bool) {}

void ImageEditor::showOrderingMessage() {}

bool ImageEditor::showAlbumCropWarning()
{
    return false;
}

void ImageEditor::cropSetListSelectionChanged() {}

} // namespace orvella
