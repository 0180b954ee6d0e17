#include "editor/ImageEditor.h"

#include "editor/CropSetCropper.h"
#include "editor/CropSetSave.h"
#include "editor/ImageDisplayPane.h"
#include "image/ImageData.h"

namespace orvella {

QWidget *ImageEditor::buildCropsPanel()
{
    return nullptr;
}

CropSetCropper *ImageEditor::getCropSetCropper() const
{
    return m_imagePane ? m_imagePane->getCropSetCropper() : nullptr;
}

double ImageEditor::getCropSetCurrentPercentageSize() const
{
    return 1.0;
}

void ImageEditor::updateCropSetButtons() {}

void ImageEditor::setCropSetAspectRatio(bool) {}

void ImageEditor::resizeCurrentCropSet(double) {}

void ImageEditor::resetCropSet(double, double) {}

void ImageEditor::rotateCropMask(double) {}

void ImageEditor::buildCropSetCropper() {}

void ImageEditor::buildPackageCroppers() {}

void ImageEditor::ensureCropperBounds() {}

void ImageEditor::checkSizeResolutions() {}

void ImageEditor::saveCropSet()
{
    saveCropSet(m_image);
}

void ImageEditor::saveCropSet(const ImagePtr &) {}

void ImageEditor::enableCropTiltButtons(bool) {}

QSize ImageEditor::getHighResSize() const
{
    return m_image ? m_image->getHighResSize().value_or(QSize()) : QSize();
}

void ImageEditor::updatePackageAspectRatio() {}

void ImageEditor::updateCrops() {}

void ImageEditor::cropperDoubleClicked() {}

} // namespace orvella
