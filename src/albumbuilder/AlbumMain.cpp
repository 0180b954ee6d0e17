#include "albumbuilder/AlbumMain.h"

#include "image/ImageData.h"

#include <QWidget>

namespace orvella {

AlbumMain::AlbumMain(QWidget *mainWindow)
    : m_columnPanel(new QWidget(mainWindow))
{
}

AlbumMain::~AlbumMain() = default;

QImage AlbumMain::getLowResImage(ImageData &image, const CropSet *crop)
{
    return image.getLowResImageColorized(crop);
}

} // namespace orvella
