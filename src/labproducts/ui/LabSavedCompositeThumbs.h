#pragma once

#include "templates/ui/SavedCompositeThumbs.h"

namespace orvella {

// The lab products' saved-composites browser: the project's composites without the browser's
// "Save As Template" and Photoshop import buttons.
//
// GUI thread, as SavedCompositeThumbs.
class LabSavedCompositeThumbs : public SavedCompositeThumbs
{
    Q_OBJECT

public:
    LabSavedCompositeThumbs(TemplateDesigner &designer, QWidget *parent)
        : SavedCompositeThumbs(designer, parent, false)
    {}
};

} // namespace orvella
