#include "albumbuilder/AlbumMain.h"

#include <QWidget>

namespace orvella {

AlbumMain::AlbumMain(QWidget *mainWindow)
    : m_columnPanel(new QWidget(mainWindow))
{
}

AlbumMain::~AlbumMain() = default;

} // namespace orvella
