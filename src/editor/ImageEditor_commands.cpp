#include "editor/ImageEditor.h"

namespace orvella {

void ImageEditor::updateImageServices() {}

void ImageEditor::setLabServices(const QString &, const QString &) {}

void ImageEditor::openRankingMenu(QWidget *) {}

void ImageEditor::closeRankingMenu() {}

void ImageEditor::zoomChosen(int) {}

void ImageEditor::rotateImage(bool) {}

void ImageEditor::trashPressed() {}

void ImageEditor::comparePressed() {}

void ImageEditor::servicesPressed() {}

void ImageEditor::productGroupChosen(int) {}

} // namespace orvella
