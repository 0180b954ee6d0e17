#pragma once

#include "project/ImportViews.h"

#include <memory>

namespace orvella {

class EditedImage;
class LightTableWork;
class MessageParent;

// The windows of the import and the generator over the main window: the progress window, the
// please-wait notice, the "Adding n images" dialog and the "Locate Image" dialog, and the light
// table's and the editor's parts in the generator's work, through the main window's roles.
// Installed by the main window; view tests install one of their own, without a window. GUI thread
// only, as its interface says.
class ProjectImportViews final : public ImportViews
{
public:
    // The main window's light table and edited image, which follow the generator's work, and
    // the window the progress waits with; none without a main window.
    struct Roles
    {
        std::shared_ptr<LightTableWork> lightTable;
        std::shared_ptr<EditedImage> edited;
        std::shared_ptr<MessageParent> messages;
    };

    explicit ProjectImportViews(Roles roles = {})
        : m_roles(std::move(roles))
    {}

    std::unique_ptr<ProgressWindow> createProgressWindow(std::function<void()> closeRequested) override;
    std::unique_ptr<Window> showPleaseWait(Window *over) override;
    std::unique_ptr<AddingProgress>
    openAddingDialog(QWidget *over, const AddingTexts &texts, int files, std::function<void()> stop) override;
    void repaintLightTable() override;
    void showInEditor(const std::shared_ptr<ImageData> &image) override;
    std::optional<LocateImageQuestion::Answer> locateImage(const QString &originalFile,
                                                           std::shared_ptr<ImageData> image,
                                                           const QImage &thumbnail,
                                                           const LocateCancelDialogText *text) override;

private:
    Roles m_roles;
};

} // namespace orvella
