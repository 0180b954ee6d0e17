#include "albumdesigner/EditAlbumImage.h"

namespace orvella {

EditAlbumImage::EditAlbumImage(FullScreenDesigner &designer, QWidget *mainWindow, QWidget *parent)
    : QWidget(parent)
    , m_designer(designer)
    , m_mainWindow(mainWindow)
{}

EditAlbumImage::~EditAlbumImage() = default;

void EditAlbumImage::setImage(AlbumMatPage &, const std::shared_ptr<CropSet> &, const std::shared_ptr<ImageData> &)
{
    m_editing = true;
}

void EditAlbumImage::updateImage()
{
    update();
}

} // namespace orvella
