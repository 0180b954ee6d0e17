#include "shell/ImageMainWelcome.h"

#include "shell/ImageMain.h"

namespace orvella {

ImageMainWelcome::ImageMainWelcome(ImageMain *mainWindow)
    : QDialog(mainWindow)
    , m_mainWindow(mainWindow)
{
    m_closed->close();
}

ImageMainWelcome::~ImageMainWelcome() = default;

} // namespace orvella
