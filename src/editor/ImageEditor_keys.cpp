#include "editor/ImageEditor.h"

namespace orvella {

void ImageEditor::addListeners() {}

void ImageEditor::findImage() {}

void ImageEditor::putImageInTrash() {}

void ImageEditor::setSelectedImageForTrashReset(const ImagePtr &) {}

void ImageEditor::deletePressed() {}

bool ImageEditor::isSelectedTab() const
{
    return false;
}

} // namespace orvella
