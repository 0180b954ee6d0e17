#pragma once

#include "designer/EditImage.h"

namespace orvella {

// The image edit pane of the projection screen: the designer's edit pane on the projection's
// background, its black-and-white, sepia, services and external-editor buttons and its return
// button drawn with the projection's pictures. The toggles show their selected pictures while on;
// the services button its lit one while the shown print has services.
//
// GUI thread only.
class ProjectionEditImage : public EditImage
{
    Q_OBJECT

public:
    ProjectionEditImage(QWidget *parent,
                        TemplateDesigner &designer,
                        std::shared_ptr<EditedImage> edited,
                        const std::shared_ptr<ImageData> &image,
                        const std::shared_ptr<CropSet> &crop,
                        ImageArea *area);

    void updateServicesBtn() override;

private:
    void buildDisplay();
    QWidget *createToolBar();
};

} // namespace orvella
