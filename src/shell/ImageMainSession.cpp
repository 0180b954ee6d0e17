#include "shell/ImageMainSession.h"

#include "framework/MainWindowServices.h"
#include "shell/ImageMain.h"

#include <utility>

namespace orvella {

namespace {

class ImageMainSessionCalls final : public MainWindowServices::Session
{
public:
    QString openProject(std::shared_ptr<ImageProject> project) override
    {
        return ImageMain::openProject(std::move(project));
    }
    bool closeProject() override { return ImageMain::closeProject(); }
    std::shared_ptr<ImageProject> getProjectOwner() override { return ImageMain::getProjectOwner(); }
    void setLab(std::shared_ptr<OrvelLab> lab) override { ImageMain::setLab(std::move(lab)); }
    bool isCompositeDesignerShown() override { return ImageMain::isCompositeDesignerShown(); }
    void systemExit() override { ImageMain::systemExit(); }
    void showOrderOnEditPanel(Order &order) override { ImageMain::showOrderOnEditPanel(order); }
};

} // namespace

void ImageMainSession::install()
{
    static ImageMainSessionCalls calls;
    MainWindowServices::installSession(&calls);
}

} // namespace orvella
