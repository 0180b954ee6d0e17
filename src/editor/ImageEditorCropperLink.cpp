#include "editor/ImageEditorCropperLink.h"

#include "editor/ImageEditor.h"
#include "orderentry/ImageOrderQuickDisplay.h"

namespace orvella {

ImageEditorCropperLink::ImageEditorCropperLink(ImageEditor &editor)
    : m_editor(editor)
{}

std::shared_ptr<CropSet> ImageEditorCropperLink::getCurrentCropSet() const
{
    return m_editor.getCurrentCropSet();
}

QSize ImageEditorCropperLink::getHighResSize() const
{
    return m_editor.getHighResSize();
}

void ImageEditorCropperLink::saveCropSet()
{
    m_editor.saveCropSet();
}

void ImageEditorCropperLink::updateCropSetButtons()
{
    m_editor.updateCropSetButtons();
}

void ImageEditorCropperLink::checkSizeResolutions()
{
    m_editor.checkSizeResolutions();
}

void ImageEditorCropperLink::ensureCropperBounds()
{
    m_editor.ensureCropperBounds();
}

void ImageEditorCropperLink::updatePackageAspectRatio()
{
    m_editor.getOrderDisplay()->setAspectRatio();
}

void ImageEditorCropperLink::updateCrops()
{
    m_editor.updateCrops();
}

void ImageEditorCropperLink::cropperDoubleClicked()
{
    // A double click would lead back to where the editor was entered from: the invoicing panel,
    // which does not exist yet, or the light table at this image, which the main window cannot be
    // asked for yet. Until then a double click on the image changes nothing.
}

} // namespace orvella
