#pragma once

#include "editor/Cropper.h"

namespace orvella {

class ImageEditor;

// What the croppers over the image editor's display pane tell the editor: most of it goes to the
// editor's own calls; a moved package crop gives the quantities panel its new ratio, and a double
// click changes nothing. The pane owns this for its editor, and every cropper made over the pane
// reports through it. GUI thread.
class ImageEditorCropperLink : public Cropper::Editor
{
public:
    explicit ImageEditorCropperLink(ImageEditor &editor);

    std::shared_ptr<CropSet> getCurrentCropSet() const override;
    QSize getHighResSize() const override;
    void saveCropSet() override;
    void updateCropSetButtons() override;
    void checkSizeResolutions() override;
    void ensureCropperBounds() override;
    void updatePackageAspectRatio() override;
    void updateCrops() override;
    void cropperDoubleClicked() override;

private:
    ImageEditor &m_editor;
};

} // namespace orvella
