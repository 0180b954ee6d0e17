#include "editor/ImageEditor.h"

#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditorToolBar.h"
#include "editor/ImageNavigation.h"
#include "framework/GlobalHotkeyManager.h"
#include "framework/HotKeyAction.h"
#include "framework/ImageOpening.h"
#include "framework/KeyStroke.h"
#include "framework/LightTableWork.h"
#include "framework/WidgetUtils.h"
#include "framework/WindowLayout.h"
#include "image/ImageData.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <functional>

namespace orvella {

namespace {

// The main window is the active window with the focus, as far as the platform tells: with no
// window active at all (a platform that keeps no activation) the check passes.
bool imageEditorKeysWindowActive(const QWidget *mainWindow)
{
    if (!mainWindow)
        return false;
    const QWidget *active = QApplication::activeWindow();
    return !active || active == mainWindow->window();
}

// Whether the view is the main window's selected tab.
bool imageEditorKeysSelectedTab(const QWidget &view, const std::shared_ptr<WindowLayout> &layout)
{
    return layout && layout->isModuleTabShown(&view);
}

// F11: "Preview Crop" and its toggle (none in a view without a crop panel) to the other state.
void imageEditorKeysSwitchPreviewCrop(ImageDisplayPane &pane, QAbstractButton *toggle)
{
    if (pane.isClipped()) {
        pane.setClip(false);
        if (toggle)
            toggle->setChecked(false);
        pane.repaint();
    } else {
        if (toggle)
            toggle->setChecked(true);
        pane.setClip(true);
    }
}

} // namespace

void ImageEditor::addListeners()
{
    QWidget *keyWindow = m_mainWindow ? m_mainWindow->window() : window();
    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    const std::shared_ptr<GlobalHotkeyManager::InputMap> inputs = manager.getInputMap(keyWindow);
    const std::shared_ptr<GlobalHotkeyManager::ActionMap> actions = manager.getActionMap(keyWindow);
    const QPointer<ImageEditor> editor = this;

    // On the Edit/Order tab only; the navigation keys not while a quantity field takes them.
    const auto onTab = [editor, keyWindow](std::function<void(ImageEditor &)> act, bool navigation) {
        return HotKeyAction::create([editor, keyWindow, act, navigation](const HotKeyAction::Event &) {
            if (!editor || !imageEditorKeysWindowActive(keyWindow)
                || !imageEditorKeysSelectedTab(*editor, editor->m_roles.layout))
                return;
            const ImageOrderQuickDisplay *quantities = editor->getOrderDisplay();
            if (navigation && quantities && quantities->isTextFieldSelected())
                return;
            act(*editor);
        });
    };
    const auto bind = [&](QKeyCombination key, const char *name, std::shared_ptr<HotKeyAction> action) {
        inputs->insert(KeyStroke::pressed(key), QLatin1String(name));
        actions->insert(QLatin1String(name), std::move(action));
    };

    bind(Qt::Key_F6,
         "F6",
         onTab([](ImageEditor &view) { view.m_toolControls->openInExternalEditor(); }, false));
    bind(Qt::Key_F11,
         "F11",
         onTab(
             [](ImageEditor &view) {
                 imageEditorKeysSwitchPreviewCrop(*view.m_imagePane, view.m_previewCrop);
             },
             false));
    const auto next = onTab([](ImageEditor &view) { view.getImageNav()->move(1); }, true);
    const auto previous = onTab([](ImageEditor &view) { view.getImageNav()->move(-1); }, true);
    bind(Qt::Key_Right, "RIGHT", next);
    bind(Qt::Key_PageUp, "PAGE_UP", next);
    bind(Qt::Key_Left, "LEFT", previous);
    bind(Qt::Key_PageDown, "PAGE_DOWN", previous);

    const auto find = HotKeyAction::create([editor, keyWindow](const HotKeyAction::Event &key) {
        if (!editor || !editor->getImagePane() || !imageEditorKeysWindowActive(keyWindow))
            return;
        if (imageEditorKeysSelectedTab(*editor, editor->m_roles.layout)) {
            editor->findImage();
            return;
        }
        // The light table's grid asks by itself for the keys sent to it.
        if (const std::shared_ptr<LightTableWork> &lightTable = editor->m_roles.lightTable)
            lightTable->findOnLightTable(key.source);
    });
    bind(Qt::CTRL | Qt::Key_F, "FIND", find);
    bind(Qt::CTRL | Qt::Key_G, "GO", find);
}

void ImageEditor::findImage()
{
    const ImageList &images = m_imageNav->getImageList();
    if (images.empty())
        return;
    const QString typed = LightTablePanel::askImageNameToFind(m_mainWindow);
    if (typed.isNull())
        return;
    const QString wanted = typed.toLower();
    // The list may change while the question is open.
    const ImageList candidates = m_imageNav->getImageList();
    for (const ImagePtr &image : candidates) {
        if (image && image->getName().toLower().contains(wanted)) {
            if (m_roles.images)
                m_roles.images->openInEditor(image);
            else
                setImageData(image);
            repaint();
            return;
        }
    }
    UiUtils::showMessageLater(m_mainWindow,
                              QStringLiteral("Sorry, your image was not found."),
                              QStringLiteral("Image Not Found"),
                              UserDialogs::INFORMATION_MESSAGE);
}

void ImageEditor::putImageInTrash()
{
    const ImagePtr image = m_image;
    if (!image)
        return;
    setSelectedImageForTrashReset(image);
    ImageProject *project = m_project ? m_project : image->getProject();
    // The Trash does its work, and asks its question, on a worker of its own.
    if (project)
        project->trashImage(image);
}

void ImageEditor::setSelectedImageForTrashReset(const ImagePtr &image)
{
    const auto found = std::find(m_imageList.begin(), m_imageList.end(), image);
    m_pendingIndex = found == m_imageList.end() ? -1 : int(found - m_imageList.begin());
}

void ImageEditor::deletePressed()
{
    // The key belongs to a quantity field.
    if (WidgetUtils::componentOrChildHasFocus(m_orderDisplay))
        return;
    putImageInTrash();
    m_imagePane->repaint();
}

} // namespace orvella
