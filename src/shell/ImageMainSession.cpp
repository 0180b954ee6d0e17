/*
 * Passes the session calls of ProjectSession on to static functions of ImageMain, ImageMainState
 * and ImageMainTools through one adapter without state. Calls made before install do not reach the
 * shell.
 */
#include "shell/ImageMainSession.h"

#include "framework/ProjectSession.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainState.h"
#include "shell/ImageMainTools.h"

#include <utility>

namespace orvella {

namespace {

class ImageMainSessionCalls final : public ProjectSession::Calls
{
public:
    QString openInWindow(std::shared_ptr<ImageProject> project) override
    {
        return ImageMain::openProject(std::move(project));
    }
    bool closeInWindow() override { return ImageMain::closeProject(); }
    std::shared_ptr<ImageProject> openProjectOwner() override { return ImageMainState::projectOwner(); }
    void makeLabCurrent(std::shared_ptr<OrvelLab> lab) override { ImageMain::setLab(std::move(lab)); }
    bool showsCompositeDesigner() override { return ImageMainState::isCompositeDesignerShown(); }
    void endProgram() override { ImageMain::systemExit(); }
    void editOrderInWindow(Order &order) override { ImageMainTools::showOrderOnEditPanel(order); }
};

} // namespace

void ImageMainSession::install()
{
    // Static because install hands over its address: an automatic object would leave a dangling
    // pointer on return. Installing twice passes the same object.
    static ImageMainSessionCalls calls;
    ProjectSession::install(&calls);
}

} // namespace orvella
