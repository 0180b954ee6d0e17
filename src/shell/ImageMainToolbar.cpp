#include "shell/ImageMainToolbar.h"

#include "shell/ImageMain.h"

namespace orvella {

ImageMainToolbar::ImageMainToolbar(ImageMain *mainWindow)
    : QDialog(mainWindow)
    , m_mainWindow(mainWindow)
{
}

ImageMainToolbar::~ImageMainToolbar() = default;

void ImageMainToolbar::actionPerformed(const QString &)
{
}

} // namespace orvella
