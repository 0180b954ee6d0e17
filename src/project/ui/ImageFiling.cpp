#include "project/ui/ImageFiling.h"

namespace orvella {

ImageFiling::ImageFiling(QWidget *mainWindow)
    : QWidget(mainWindow)
{
}

ImageFiling::~ImageFiling() = default;

} // namespace orvella
