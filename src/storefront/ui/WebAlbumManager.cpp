#include "storefront/ui/WebAlbumManager.h"

#include <QWidget>

namespace orvella {

WebAlbumManager::WebAlbumManager(QWidget *mainWindow)
    : m_mainPanel(new QWidget(mainWindow))
{
}

WebAlbumManager::~WebAlbumManager() = default;

} // namespace orvella
