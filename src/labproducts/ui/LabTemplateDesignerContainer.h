#pragma once

#include "designer/FullScreenDesignerTab.h"

#include <functional>

namespace orvella {

class ImageProject;
class LabDigitalTemplateThumbs;
class LabTemplateDesigner;

// The main window's Digital Products tab: the lab products designer over the lab's template
// library, the project's images and the lab composites already saved. Without a project, or until
// a composite is opened or created, the designer's tools are off. GUI thread.
class LabTemplateDesignerContainer : public FullScreenDesignerTab
{
    Q_OBJECT

public:
    LabTemplateDesignerContainer(QWidget *mainWindow, LightTableRoles roles);
    ~LabTemplateDesignerContainer() override;

    // Not owned; none closes the canvas. With one the lab's templates are opened again.
    void setProject(ImageProject *project) override;
    // Saves the composite with its question; false when the person cancelled. Otherwise the
    // canvas closes; the tab stays.
    bool close() override;

    // Asks the designer to close; false when it refuses (the user kept unsaved work). A close
    // guard answers in its place.
    bool closeDesigner();
    void setCloseGuard(std::function<bool()> guard);

    LabTemplateDesigner *labDesigner() const;
    LabDigitalTemplateThumbs *labTemplates() const;

private:
    std::function<bool()> m_closeGuard;
};

} // namespace orvella
