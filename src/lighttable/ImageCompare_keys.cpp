/*
 * Connects the compare window's keys to the view and carries out what they ask: closing, showing
 * or hiding the tools, ranking the target panes and stepping the first one. The trashing of an
 * image is here too, with the check that can refuse it. addKeyListeners fills the input and action
 * maps of the frame, and each action calls back into the view. Ranking and stepping look up the
 * shown panes at the time of the key press, so they follow the current selection.
 */
#include "lighttable/ImageCompare.h"

#include "base/UiUtils.h"
#include "editor/ImageEditor.h"
#include "framework/EditedImage.h"
#include "framework/GlobalHotkeyManager.h"
#include "image/ImageData.h"
#include "lighttable/ImageCompareComparePanel.h"
#include "lighttable/ImageCompareDisplayPanel.h"
#include "lighttable/ImageCompareListModel.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "project/group/RankedImageGroup.h"
#include "widgets/OvComboBox.h"

#include <QPointer>

namespace orvella {

void ImageCompare::addKeyListeners()
{
    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    const std::shared_ptr<GlobalHotkeyManager::InputMap> inputs = manager.getInputMap(m_frame);
    const std::shared_ptr<GlobalHotkeyManager::ActionMap> actions = manager.getActionMap(m_frame);
    const QPointer<ImageCompare> view = this;
    // Enters a key under a name and the action under the same name, so several keys can share one
    // action. The action keeps a guarded pointer and does nothing once the view is gone.
    const auto bind = [&](const KeyStroke &key, const QString &name, std::function<void(ImageCompare &)> act) {
        inputs->insert(key, name);
        actions->insert(name, HotKeyAction::create([view, act](const HotKeyAction::Event &) {
                            if (view)
                                act(*view);
                        }));
    };

    bind(KeyStroke::pressed(Qt::Key_Escape), QLatin1String(GlobalHotkeyManager::CLOSE_WINDOW),
         [](ImageCompare &compare) { compare.m_frame->close(); });
    bind(KeyStroke::pressed(Qt::Key_Tab), QStringLiteral("HIDE_CONTROLS"),
         [](ImageCompare &compare) { compare.toggleTools(); });
    if (m_project) {
        const std::vector<std::shared_ptr<RankedImageGroup>> rankings = m_project->getRankedImageGroups();
        // A ranking is bound by its position, not its pointer: the third group's keys all lead to
        // RANK_IMAGE2, and rankTargets looks the group up again when pressed. The shortcut keys
        // are read just once, here.
        for (int rank = 0; rank < int(rankings.size()); ++rank) {
            const QString name = QStringLiteral("RANK_IMAGE") + QString::number(rank);
            // The key codes are characters: 0x33 is "3", 0x63 is "c".
            for (const int code : rankings[std::size_t(rank)]->getShortcutKeys())
                bind(KeyStroke::typed(QChar(code)), name, [rank](ImageCompare &compare) { compare.rankTargets(rank); });
        }
    }
    // The keypad's arrows count as the main keyboard's.
    bind(KeyStroke::pressed(Qt::Key_Right), QStringLiteral("NEXT_IMAGE"),
         [](ImageCompare &compare) { compare.stepFirstTarget(1); });
    bind(KeyStroke::pressed(Qt::Key_Left), QStringLiteral("PREVIOUS_IMAGE"),
         [](ImageCompare &compare) { compare.stepFirstTarget(-1); });
}

void ImageCompare::toggleTools()
{
    // Flipped first, because the panes ask the view whether to lay out their tool bars. All panes
    // are rebuilt, not just the shown ones, so that a hidden pane has the right layout when it
    // appears.
    m_showTools = !m_showTools;
    m_frame->setCursor(Qt::WaitCursor);
    setLayout(m_count);
    for (DisplayPanel *pane : m_panes)
        pane->rebuildDisplay();
    // Colours come after the rebuild, so that they reach the newly laid out widgets.
    setComponentColor(this);
    QWidget::update();
    m_frame->unsetCursor();
}

void ImageCompare::rankTargets(int rankIndex)
{
    if (!m_project)
        return;
    const std::vector<std::shared_ptr<RankedImageGroup>> rankings = m_project->getRankedImageGroups();
    // The list is read afresh and may be shorter than when the key was bound. With three groups, 0
    // to 2 pass and 3 is ignored.
    if (rankIndex < 0 || rankIndex >= int(rankings.size()))
        return;
    // Every shown target is ranked, unlike stepping, which moves one pane.
    for (DisplayPanel *pane : getShownPanes()) {
        if (!pane->getIsSelected())
            continue;
        if (const ImagePtr image = pane->getImageData())
            rankings[std::size_t(rankIndex)]->addImage(image);
        pane->getSurface()->repaint();
    }
}

void ImageCompare::stepFirstTarget(int delta)
{
    for (DisplayPanel *pane : getShownPanes()) {
        if (pane->getIsSelected()) {
            pane->move(delta);
            // Stops at the first target in the order of the shown panes; other targets keep their
            // image.
            return;
        }
    }
}

// Returns true when the image may go to the trash. Membership in an album counts like an order and
// spares the search through the orders; without a project the album alone decides. On refusal the
// message is queued for the component and false is returned. The image must not be null.
bool ImageCompare::checkAlbumAndOrders(const ImagePtr &image, QWidget *component)
{
    bool ordered = image->isInAnyAlbum();
    if (m_project && !ordered) {
        for (const Order *order : m_project->getAllOrders()) {
            if (order && order->hasOrders(*image)) {
                ordered = true;
                break;
            }
        }
    }
    if (!ordered)
        return true;
    // The message is rich text: the name is shown as it is spelt.
    UiUtils::showMessageLater(component,
                              QStringLiteral("<html>The image :<p><p><b>") + image->getName().toHtmlEscaped()
                                  + QStringLiteral("</b><p><p>")
                                  + QStringLiteral("has orders associated with it. Please remove its orders <p>")
                                  + QStringLiteral("before putting it in the trash"),
                              QStringLiteral("Remove Order First"), UserDialogs::WARNING_MESSAGE);
    return false;
}

void ImageCompare::trashImage(OvComboBox *imageSelector, const ImagePtr &image)
{
    // The null test stands before the check, which dereferences the image.
    if (!image || !m_project || !checkAlbumAndOrders(image, this))
        return;
    const auto *list = dynamic_cast<const ImageCompareListModel *>(imageSelector->model());
    const int row = list ? list->indexOf(image) : -1;
    // The selector steps to the next image while the trashed one still has its row. With five rows
    // and the image in row 2, it moves to row 3; for the last row, or an image not in this list,
    // it stays where it is.
    if (row >= 0 && row + 1 < imageSelector->count())
        imageSelector->setCurrentIndex(row + 1);
    // The edited image is told before the project trashes the image.
    if (const std::shared_ptr<EditedImage> &edited = m_roles.edited)
        edited->forgetTrashedImage(image);
    m_project->trashImage(image);
    // All panes drop the image, hidden ones included, because several may list the same group.
    for (DisplayPanel *pane : m_panes)
        pane->removeImage(image);
}

} // namespace orvella
