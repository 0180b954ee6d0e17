/*
 * Builds the grid's context menu for the current selection and carries out its rotate and
 * open-folder commands. The menu is made anew for each opening, from the viewed group, the
 * selection and the roles that are present. Rotating changes the images first, then refreshes the
 * editor if it shows one of them, and last the grid itself.
 */
#include "lighttable/LightTable.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/net/BrowserControl.h"
#include "editor/ImageEditor.h"
#include "framework/EditedImage.h"
#include "framework/LightTableWork.h"
#include "image/ImageData.h"
#include "lighttable/LightTableDisplay.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "project/group/OrderedImagesGroup.h"
#include "project/group/TrashGroup.h"
#include "project/ui/ProjectGroupWidgets.h"
#include "project/ui/RenamePanel.h"

#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace orvella {

void LightTable::popup(const QPoint &globalPos)
{
    ImageGroup *viewed = m_host ? m_host->getCurrentGroup() : nullptr;
    if (dynamic_cast<TrashGroup *>(viewed) || dynamic_cast<OrderedImagesGroup *>(viewed))
        return;
    // popup() returns while the menu is still open, so it lives on the heap and deletes itself on
    // closing.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("Rotate Left")), &QAction::triggered, this, [this] {
        rotateSelected(false);
    });
    connect(menu->addAction(QStringLiteral("Rotate Right")), &QAction::triggered, this, [this] {
        rotateSelected(true);
    });

    // This copy decides which entries appear and feeds the ranking menu. Rotate, rename and update
    // read the selection again when triggered, so they act on what is selected at that moment.
    const ImageList selected = getSelectedImages();
    QMenu *tools = menu->addMenu(QStringLiteral("Tools"));
    connect(tools->addAction(QStringLiteral("Rename")), &QAction::triggered, this, [this] {
        const ImageList images = getSelectedImages();
        if (images.size() == 1)
            RenamePanel::spawnSingleRenameDialog(
                AppState::getDialogParent(), AppState::getProject(), images.front(), m_roles.layout);
        else if (images.size() > 1)
            RenamePanel::spawnMultipleRenameDialog(
                AppState::getDialogParent(), AppState::getProject(), images, m_roles.layout);
    });
    connect(tools->addAction(QStringLiteral("Update Thumbnails From Originals")),
            &QAction::triggered,
            this,
            [this] {
                if (ImageProject *project = AppState::getProject())
                    project->updateProxyImages(getSelectedImages());
            });
    if (selected.size() == 1 && !selected.front()->isCompositeImage()) {
        const ImagePtr image = selected.front();
        connect(tools->addAction(QStringLiteral("Open Containing Folder")),
                &QAction::triggered,
                this,
                [this, image] { openContainingFolder(image); });
    }

    const std::shared_ptr<LightTableWork> &panel = m_roles.lightTable;
    // addMenu takes no ownership, so closing this menu does not by itself delete the panel's group
    // menu.
    if (QMenu *groups = panel ? panel->lightTableGroupMenu() : nullptr)
        menu->addMenu(groups);
    if (ImageProject *project = AppState::getProject()) {
        QMenu *ranking = ProjectGroupWidgets::createRankingMenu(
            this, *project, panel ? panel->lightTableSelectedGroup() : viewed, selected, [this] {
                refresh();
            });
        // The new parent makes the ranking menu die with this one. The flags are passed along
        // because setParent without them clears the window type, and the submenu would no longer
        // be a pop-up window.
        ranking->setParent(menu, ranking->windowFlags());
        menu->addMenu(ranking);
    }
    menu->popup(globalPos);
}

void LightTable::rotateSelected(bool clockwise)
{
    const ImageList images = getSelectedImages();
    if (images.empty()) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("Please select image(s) to rotate."),
                                  QStringLiteral("Select image(s)"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    setCursor(Qt::WaitCursor);
    for (const ImagePtr &image : images)
        image->rotate90(clockwise);
    // The editor is asked to show its image again only if that very object was among those
    // rotated; an edited image outside the selection is left alone.
    if (const std::shared_ptr<EditedImage> &edited = m_roles.edited) {
        const std::shared_ptr<ImageData> shown = edited->editedImage();
        if (shown && std::find(images.begin(), images.end(), shown) != images.end())
            edited->showInEditorPanel(shown);
    }
    postLayout();
    viewport()->update();
    unsetCursor();
}

void LightTable::openContainingFolder(const ImagePtr &image)
{
    // For /a/b/c.jpg the folder opened is /a/b. A null string means success, so an empty but
    // non-null one still counts as a failure.
    const QString failure = BrowserControl::openFolder(QFileInfo(image->getOriginalFile()).absolutePath());
    if (failure.isNull())
        return;
    // The text is shown as HTML, so the failure is escaped; a < or & in it would otherwise be read
    // as markup.
    UiUtils::showMessageLater(this,
                              QStringLiteral("<html>We could not open the containing folder <p>due to the "
                                             "following error: <p><p>")
                                  + failure.toHtmlEscaped(),
                              QStringLiteral("Open Containing Folder"),
                              UserDialogs::ERROR_MESSAGE);
}

} // namespace orvella
