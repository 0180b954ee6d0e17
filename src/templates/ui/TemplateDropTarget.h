#pragma once

#include "lighttable/ImageDataDropTarget.h"

namespace orvella {

// The drop target a composite's canvas view installs on itself: the program's image drop target
// under the name the designer knows it by, with nothing of its own. GUI thread.
class TemplateDropTarget : public ImageDataDropTarget
{
    Q_OBJECT

public:
    using ImageDataDropTarget::ImageDataDropTarget;
};

} // namespace orvella
