// The menu bar of the main window and the dispatch of its commands.

#include "shell/ImageMain.h"

#include <QMenuBar>

namespace orvella {

void ImageMain::createMenuBar()
{
}

void ImageMain::resetMenuBar()
{
}

QMenuBar *ImageMain::buildMenuBar()
{
    return nullptr;
}

void ImageMain::dispatchMenuCommand(const QString &)
{
}

} // namespace orvella
